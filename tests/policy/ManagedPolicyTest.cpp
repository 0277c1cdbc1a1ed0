/*
 * Checks how a managed policy document is validated, completed with defaults and written as JSON.
 * Each test starts from the smallest valid document and applies a list of changes, so a case names
 * only what differs. The parser either accepts the whole document or returns nothing; a single bad
 * key or value is enough for a refusal. Accepted documents are then checked through their text
 * values, their Boolean fields or their JSON.
 */
#include "policy/ManagedPolicy.h"

#include "platform/PropertyList.h"

#include <gtest/gtest.h>

namespace {

using PL = PropertyList;

// One edit to the minimal document: a value adds or replaces the key.
struct Change {
    const char* key;
    std::optional<PL> value; // none removes the key
};

PL document(std::vector<Change> changes) {
    // These two members are required, and everything else has a default. Removing either must make
    // the parser refuse the document.
    PL::Dictionary members{{"SchemaVersion", PL::integer(1)}, {"Revision", PL::string("ab")}};
    for (auto& change : changes) {
        if (change.value)
            members[QString::fromLatin1(change.key)] = *change.value;
        else
            members.erase(QString::fromLatin1(change.key));
    }
    return PL::dictionary(std::move(members));
}

std::optional<ManagedPolicy> parse(std::vector<Change> changes) {
    // The document lives only until this function returns, so the policy handed back must not
    // refer to it.
    const PL value = document(std::move(changes));
    return ManagedPolicy::parse(&value);
}

// Decodes UTF-8, which the cases with an accented letter or a line separator rely on.
PL text(const char* value) {
    return PL::string(QString::fromUtf8(value));
}

} // namespace

TEST(ManagedPolicy, MinimalDocumentFillsDefaultsAndPublicEndpoints) {
    const auto policy = parse({});
    ASSERT_TRUE(policy);
    EXPECT_EQ((*policy)["Environment"], "public");
    EXPECT_EQ((*policy)["SignInMode"], "interactive");
    EXPECT_EQ((*policy)["SignInMethod"], "browser");
    EXPECT_EQ((*policy)["AppLaunchAtLogin"], "enabled");
    // Both addresses follow from the environment and cannot be given: the table below has a
    // document with its own APIBaseURL refused.
    EXPECT_EQ((*policy)["APIBaseURL"], ManagedPolicy::endpoints().at("public").apiBaseURL);
    EXPECT_EQ((*policy)["UIBaseURL"], ManagedPolicy::endpoints().at("public").uiBaseURL);
    EXPECT_EQ(policy->revision(), "ab");
    // An address that was not given stays absent and gets no default.
    EXPECT_FALSE(policy->value("SignInEmail"));
    EXPECT_TRUE(policy->showOnboardingAutomatically);
    EXPECT_TRUE(policy->focusOnLaunch);
    EXPECT_TRUE(policy->telemetryEnabled);
    EXPECT_FALSE(policy->enableBackgroundAgent);
}

// The sign-in cases depend on one another. In interactive mode a method of sso or a non-empty
// e-mail is refused, while an empty e-mail counts as none. In managed mode a method that needs an
// e-mail turns into browser when there is none. The hidden method with an e-mail is accepted in
// the internal and qa-internal environments and refused in public and qa; without an e-mail it
// becomes browser even in public, so the fallback comes before the environment check.
TEST(ManagedPolicy, DocumentTable) {
    // The longest revision accepted; one more character is refused.
    const QString revision128(128, QLatin1Char('a'));
    // 249 letters and the 6 characters of "@b.com" make 255, one too many; dropping the first
    // letter gives the accepted 254.
    const QString email255 = QString(249, QLatin1Char('a')) + "@b.com";
    struct Case {
        const char* name;
        std::vector<Change> changes;
        bool accepted;
        // Checked only for the keys listed; left empty, the case tests acceptance alone.
        std::map<QString, QString> values = {};
    };
    // Types are strict: a version of true, 1.0 or "1" is refused although each resembles the
    // integer 1. An e-mail needs exactly one at sign with text on both sides, and no spaces,
    // control characters or line separators. Choices are case-sensitive, so "QA" is not "qa".
    const std::vector<Case> cases{
        {"version as Boolean", {{"SchemaVersion", PL::boolean(true)}}, false},
        {"version as real", {{"SchemaVersion", PL::real(1.0)}}, false},
        {"version 2", {{"SchemaVersion", PL::integer(2)}}, false},
        {"version as text", {{"SchemaVersion", text("1")}}, false},
        {"version missing", {{"SchemaVersion", std::nullopt}}, false},
        {"revision missing", {{"Revision", std::nullopt}}, false},
        {"revision of 128", {{"Revision", PL::string(revision128)}}, true},
        {"revision of 129", {{"Revision", PL::string(revision128 + "a")}}, false},
        {"revision with a space", {{"Revision", text("a b")}}, false},
        {"empty revision", {{"Revision", text("")}}, false},
        {"revision non-ASCII", {{"Revision", text("é")}}, false},
        {"revision charset", {{"Revision", text("Ab9.-_z")}}, true},
        {"revision as integer", {{"Revision", PL::integer(7)}}, false},
        {"derived key given", {{"APIBaseURL", text("https://x.test/v1")}}, false},
        {"unknown key", {{"Colour", text("blue")}}, false},
        {"telemetry as number", {{"Telemetry", PL::integer(0)}}, false},
        {"environment upper case", {{"Environment", text("QA")}}, false},
        {"environment as integer", {{"Environment", PL::integer(1)}}, false},
        {"launch choice",
         {{"AppLaunchAtLogin", text("user")}},
         true,
         {{"AppLaunchAtLogin", "user"}}},
        {"launch unknown", {{"AppLaunchAtLogin", text("always")}}, false},
        {"interactive with sso", {{"SignInMethod", text("sso")}}, false},
        {"interactive with e-mail", {{"SignInEmail", text("a@b.c")}}, false},
        {"interactive with empty e-mail",
         {{"SignInEmail", text("")}},
         true,
         {{"SignInMethod", "browser"}}},
        {"managed sso without e-mail",
         {{"SignInMode", text("managed")}, {"SignInMethod", text("sso")}},
         true,
         {{"SignInMethod", "browser"}}},
        {"managed pelm without e-mail",
         {{"SignInMode", text("managed")}, {"SignInMethod", text("pelm")}},
         true,
         {{"SignInMethod", "browser"}}},
        {"managed sso with e-mail",
         {{"SignInMode", text("managed")},
          {"SignInMethod", text("sso")},
          {"SignInEmail", text("a@b.c")}},
         true,
         {{"SignInMethod", "sso"}, {"SignInEmail", "a@b.c"}}},
        {"okta-hidden internal",
         {{"SignInMode", text("managed")},
          {"SignInMethod", text("okta-hidden")},
          {"SignInEmail", text("a@b.c")},
          {"Environment", text("internal")}},
         true,
         {{"SignInMethod", "okta-hidden"},
          {"APIBaseURL", ManagedPolicy::endpoints().at("internal").apiBaseURL}}},
        {"okta-hidden qa-internal",
         {{"SignInMode", text("managed")},
          {"SignInMethod", text("okta-hidden")},
          {"SignInEmail", text("a@b.c")},
          {"Environment", text("qa-internal")}},
         true},
        {"okta-hidden public",
         {{"SignInMode", text("managed")},
          {"SignInMethod", text("okta-hidden")},
          {"SignInEmail", text("a@b.c")}},
         false},
        {"okta-hidden qa",
         {{"SignInMode", text("managed")},
          {"SignInMethod", text("okta-hidden")},
          {"SignInEmail", text("a@b.c")},
          {"Environment", text("qa")}},
         false},
        {"okta-hidden without e-mail turns browser",
         {{"SignInMode", text("managed")}, {"SignInMethod", text("okta-hidden")}},
         true,
         {{"SignInMethod", "browser"}}},
        {"e-mail with a space",
         {{"SignInMode", text("managed")}, {"SignInEmail", text("a b@c.d")}},
         false},
        {"e-mail with two at signs",
         {{"SignInMode", text("managed")}, {"SignInEmail", text("a@b@c")}},
         false},
        {"e-mail without local part",
         {{"SignInMode", text("managed")}, {"SignInEmail", text("@c")}},
         false},
        {"e-mail without domain",
         {{"SignInMode", text("managed")}, {"SignInEmail", text("a@")}},
         false},
        {"e-mail with a control character",
         {{"SignInMode", text("managed")}, {"SignInEmail", text("a\x01@b.c")}},
         false},
        {"e-mail with a line separator",
         {{"SignInMode", text("managed")}, {"SignInEmail", text("a\u2028@b.c")}},
         false},
        {"e-mail of 255",
         {{"SignInMode", text("managed")}, {"SignInEmail", PL::string(email255)}},
         false},
        {"e-mail of 254",
         {{"SignInMode", text("managed")}, {"SignInEmail", PL::string(email255.mid(1))}},
         true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto policy = parse(test.changes);
        // Must be an assertion that ends the test, because the loop below dereferences the policy.
        // A mismatch therefore also leaves the later cases unrun.
        ASSERT_EQ(policy.has_value(), test.accepted);
        for (const auto& [key, value] : test.values)
            EXPECT_EQ(policy->value(key), value) << key.toStdString();
    }
}

TEST(ManagedPolicy, BooleansMustBeBooleans) {
    // Each flag is set to the opposite of its default, so a key that was ignored would show up.
    const auto policy = parse({{"Telemetry", PL::boolean(false)},
                               {"EnableBackgroundAgent", PL::boolean(true)},
                               {"FocusOnLaunch", PL::boolean(false)},
                               {"ShowOnboardingAutomatically", PL::boolean(false)}});
    ASSERT_TRUE(policy);
    EXPECT_FALSE(policy->telemetryEnabled);
    EXPECT_TRUE(policy->enableBackgroundAgent);
    EXPECT_FALSE(policy->focusOnLaunch);
    EXPECT_FALSE(policy->showOnboardingAutomatically);
    // The text "true" is not taken for a Boolean, and it costs the whole document.
    EXPECT_FALSE(parse({{"FocusOnLaunch", text("true")}}));
}

TEST(ManagedPolicy, RefusesWhatIsNotADictionary) {
    const PL list = PL::array({});
    // A null pointer stands for having no document, and gives no policy rather than the defaults.
    EXPECT_FALSE(ManagedPolicy::parse(nullptr));
    EXPECT_FALSE(ManagedPolicy::parse(&list));
}

TEST(ManagedPolicy, JsonOfTheMinimalDocumentHoldsTwelveKeys) {
    const Json json = parse({})->json();
    // Compared as exact text, so the order of the keys and the escaped slashes are part of what is
    // checked. Defaults and both derived addresses are written out, while the absent SignInEmail
    // has no entry, which leaves twelve keys.
    EXPECT_EQ(json.write(),
              R"({"APIBaseURL":"https:\/\/api.corvane.pelm.ai\/v1","AppLaunchAtLogin":"enabled",)"
              R"("EnableBackgroundAgent":false,"Environment":"public","FocusOnLaunch":true,)"
              R"("Revision":"ab","SchemaVersion":1,"ShowOnboardingAutomatically":true,)"
              R"("SignInMethod":"browser","SignInMode":"interactive","Telemetry":true,)"
              R"("UIBaseURL":"https:\/\/corvane.pelm.ai"})");
    EXPECT_EQ(json.size(), 12u);
}

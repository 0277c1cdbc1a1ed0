/*
 * Turns an untyped property list into a policy, or into nothing at the first broken rule. parse()
 * checks the version, the revision and the set of keys, lays the document's values over the
 * defaults, derives the two addresses from the environment, and last checks the sign-in settings
 * against each other. The tables in defaults(), choices(), endpoints() and booleanKeys() drive
 * both the checks and the result, so a new key or choice has to be entered in each table that
 * concerns it.
 */
#include "policy/ManagedPolicy.h"

#include "platform/PropertyList.h"

#include <QRegularExpression>
#include <cassert>

namespace {

const QString schemaVersionKey = QStringLiteral("SchemaVersion");
const QString revisionKey = QStringLiteral("Revision");
const QString environmentKey = QStringLiteral("Environment");
const QString signInModeKey = QStringLiteral("SignInMode");
const QString signInMethodKey = QStringLiteral("SignInMethod");
const QString signInEmailKey = QStringLiteral("SignInEmail");

// Document key, default.
const std::vector<std::pair<QString, bool>>& booleanKeys() {
    // The order is a contract: parse() and json() pair these entries by index with their own
    // arrays of four flags, so an entry added or moved here must be added or moved there.
    static const std::vector<std::pair<QString, bool>> keys{
        {QStringLiteral("ShowOnboardingAutomatically"), true},
        {QStringLiteral("FocusOnLaunch"), true},
        {QStringLiteral("Telemetry"), true},
        {QStringLiteral("EnableBackgroundAgent"), false},
    };
    return keys;
}

bool isBooleanKey(const QString& key) {
    for (const auto& [name, fallback] : booleanKeys())
        if (name == key)
            return true;
    return false;
}

bool isAllowedKey(const QString& key) {
    // The four choice keys are recognised through defaults(). APIBaseURL and UIBaseURL are not
    // accepted, so a document cannot set the addresses itself.
    return key == schemaVersionKey || key == revisionKey || key == signInEmailKey ||
           ManagedPolicy::defaults().count(key) || isBooleanKey(key);
}

bool validRevision(const QString& revision) {
    const QByteArray bytes = revision.toUtf8();
    // The limit counts UTF-8 bytes, but only ASCII passes the loop, so an accepted revision has 1
    // to 128 characters. "2.1_rc-3" passes; "2.1 rc" fails at the space.
    if (bytes.isEmpty() || bytes.size() > 128)
        return false;
    for (char c : bytes) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

bool validEmail(const QString& email) {
    // Code points are counted, so a character that takes two QChars counts once toward the 254.
    const QList<uint> scalars = email.toUcs4();
    if (scalars.size() > 254)
        return false;
    for (uint scalar : scalars) {
        const QChar::Category category = QChar::category(char32_t(scalar));
        if (QChar::isSpace(char32_t(scalar)) || category == QChar::Other_Control ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            return false;
    }
    // One @ with something on each side: "a@b" passes, "a@b@c" and "@b" do not. No dot is asked
    // for in the domain.
    static const QRegularExpression pattern(QStringLiteral("^[^\\s@]+@[^\\s@]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(email).hasMatch();
}

} // namespace

const QString& ManagedPolicy::operator[](const QString& key) const {
    auto found = values.find(key);
    assert(found != values.end() && "a key that every valid policy holds");
    return found->second;
}

std::optional<QString> ManagedPolicy::value(const QString& key) const {
    auto found = values.find(key);
    if (found == values.end())
        return std::nullopt;
    return found->second;
}

const std::map<QString, QString>& ManagedPolicy::defaults() {
    static const std::map<QString, QString> table{
        {environmentKey, QStringLiteral("public")},
        {signInModeKey, QStringLiteral("interactive")},
        {signInMethodKey, QStringLiteral("browser")},
        {QStringLiteral("AppLaunchAtLogin"), QStringLiteral("enabled")},
    };
    return table;
}

const std::map<QString, std::set<QString>>& ManagedPolicy::choices() {
    // A key without an entry here, such as Revision or SignInEmail, takes any text in the loop of
    // parse() and has a check of its own.
    static const std::map<QString, std::set<QString>> table{
        {environmentKey,
         {QStringLiteral("public"), QStringLiteral("internal"), QStringLiteral("qa"),
          QStringLiteral("qa-internal")}},
        {signInModeKey, {QStringLiteral("interactive"), QStringLiteral("managed")}},
        {signInMethodKey,
         {QStringLiteral("browser"), QStringLiteral("pelm"), QStringLiteral("sso"),
          QStringLiteral("okta-hidden")}},
        {QStringLiteral("AppLaunchAtLogin"),
         {QStringLiteral("user"), QStringLiteral("enabled"), QStringLiteral("disabled")}},
    };
    return table;
}

const std::map<QString, ManagedPolicy::Endpoint>& ManagedPolicy::endpoints() {
    // Each environment in choices() needs an entry here, because parse() looks it up with at(),
    // which throws on a missing key.
    static const std::map<QString, Endpoint> table{
        {QStringLiteral("public"),
         {QStringLiteral("https://api.corvane.pelm.ai/v1"),
          QStringLiteral("https://corvane.pelm.ai")}},
        {QStringLiteral("internal"),
         {QStringLiteral("https://api.corvane.internal.pelm.ai/v1"),
          QStringLiteral("https://corvane.internal.pelm.ai")}},
        {QStringLiteral("qa"),
         {QStringLiteral("https://api.corvane.qa.pelm.ai/v1"),
          QStringLiteral("https://corvane.qa.pelm.ai")}},
        {QStringLiteral("qa-internal"),
         {QStringLiteral("https://api.corvane-qa.internal.pelm.ai/v1"),
          QStringLiteral("https://corvane-qa.internal.pelm.ai")}},
    };
    return table;
}

bool ManagedPolicy::versionOne(const PropertyList* value) {
    // A missing key arrives as null and fails like a wrong version.
    return value && value->isInteger() && value->toInteger() == 1;
}

std::optional<ManagedPolicy> ManagedPolicy::parse(const PropertyList* document) {
    if (!document || !document->isDictionary())
        return std::nullopt;
    const PropertyList::Dictionary& members = document->toDictionary();
    if (!versionOne(document->find(schemaVersionKey)))
        return std::nullopt;
    const PropertyList* revision = document->find(revisionKey);
    if (!revision || !revision->isString() || !validRevision(revision->toString()))
        return std::nullopt;
    // One unknown key rejects the whole document, so a misspelt setting cannot silently fall back
    // to its default.
    for (const auto& [key, value] : members)
        if (!isAllowedKey(key))
            return std::nullopt;

    ManagedPolicy policy;
    bool* flags[] = {&policy.showOnboardingAutomatically, &policy.focusOnLaunch,
                     &policy.telemetryEnabled, &policy.enableBackgroundAgent};
    for (std::size_t i = 0; i < booleanKeys().size(); ++i) {
        const auto& [key, fallback] = booleanKeys()[i];
        *flags[i] = fallback;
        if (const PropertyList* value = document->find(key)) {
            if (!value->isBoolean())
                return std::nullopt;
            *flags[i] = value->toBoolean();
        }
    }

    policy.values = defaults();
    for (const auto& [key, value] : members) {
        if (key == schemaVersionKey || isBooleanKey(key))
            continue;
        if (!value.isString())
            return std::nullopt;
        auto allowed = choices().find(key);
        if (allowed != choices().end() && !allowed->second.count(value.toString()))
            return std::nullopt;
        policy.values[key] = value.toString();
    }
    // An empty address counts as none given. Left in, it would fail validEmail() below and refuse
    // the whole policy.
    auto email = policy.values.find(signInEmailKey);
    if (email != policy.values.end() && email->second.isEmpty())
        policy.values.erase(email);

    // Both lookups succeed: defaults() supplies an environment, and the loop let through only
    // values listed in choices().
    const Endpoint& endpoint = endpoints().at(policy.values.at(environmentKey));
    policy.values[QStringLiteral("APIBaseURL")] = endpoint.apiBaseURL;
    policy.values[QStringLiteral("UIBaseURL")] = endpoint.uiBaseURL;

    const bool hasEmail = policy.values.count(signInEmailKey) > 0;
    if (hasEmail && !validEmail(policy.values.at(signInEmailKey)))
        return std::nullopt;

    QString& method = policy.values.at(signInMethodKey);
    // Interactive sign-in goes with the browser method and no address; anything else is refused.
    // Managed sign-in with another method but no address falls back to the browser: managed with
    // sso and no SignInEmail yields browser.
    if (policy.values.at(signInModeKey) == QLatin1String("interactive")) {
        if (method != QLatin1String("browser") || hasEmail)
            return std::nullopt;
    } else if (method != QLatin1String("browser") && !hasEmail) {
        method = QStringLiteral("browser");
    }
    const QString& environment = policy.values.at(environmentKey);
    // Tested after the fallback: in the public environment, managed okta-hidden without an address
    // has already become browser and passes, while with an address it is refused.
    if (method == QLatin1String("okta-hidden") && environment != QLatin1String("internal") &&
        environment != QLatin1String("qa-internal"))
        return std::nullopt;
    return policy;
}

Json ManagedPolicy::json() const {
    Json object = Json::object();
    // The result shows the policy in force, with defaults and derived addresses filled in, so it
    // is not a document that parse() would accept back.
    object["SchemaVersion"] = 1;
    const bool flags[] = {showOnboardingAutomatically, focusOnLaunch, telemetryEnabled,
                          enableBackgroundAgent};
    for (std::size_t i = 0; i < booleanKeys().size(); ++i)
        object[booleanKeys()[i].first.toStdString()] = flags[i];
    for (const auto& [key, value] : values)
        object[key.toStdString()] = value;
    return object;
}

/*
 * Checks the parts of Vistrel access that need no network: the requests and links VistrelSource
 * builds for its two deployments, the form of a key, how a listing continues, and how
 * VistrelFailure turns an HTTP answer into a failure and a sentence. The two deployments differ in
 * host, path and paging: current goes on at a cursor from the page, legacy at the oldest creation
 * time of a full page. What continuation returns is the raw value that sessionsRequest then
 * encodes into the next query.
 */
#include "search/VistrelSource.h"

#include "platform/UserDefaults.h"
#include "search/VistrelFailure.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const VistrelSource current = VistrelSource::current;
const VistrelSource legacy = VistrelSource::legacy;

// Builds a page with a row for each entry, where nullptr gives a row without a creation time. The
// extra rows share one date and serve to fill the page up to a wanted size.
VistrelPage rows(std::vector<const char*> created, int extra = 0) {
    VistrelPage page;
    for (const char* when : created)
        page.rows.push_back(when ? Json::object({{"id", "s"}, {"createdAt", when}})
                                 : Json::object({{"id", "s"}}));
    for (int i = 0; i < extra; ++i)
        page.rows.push_back(Json::object({{"id", "s"}, {"createdAt", "2026-01-05T00:00:00Z"}}));
    return page;
}

} // namespace

TEST(VistrelSource, RequestsCarryOnlyTheKeyThePagingAndTheId) {
    struct Case {
        QNetworkRequest request;
        const char* url;
    };
    // The messages requests are optional and are dereferenced directly, which holds because these
    // ids consist of permitted characters.
    const Case cases[] = {
        {current.sessionsRequest("vsk_1", 100),
         "https://vistrel.pelm.ai/api/v2/sessions?limit=100"},
        {current.sessionsRequest("vsk_1", 100, "a+b/c=d&e f%"),
         "https://vistrel.pelm.ai/api/v2/sessions?limit=100&after=a%2Bb%2Fc%3Dd%26e%20f%25"},
        {legacy.sessionsRequest("vsk_1", 1, "2026-01-02T03:04:05.000+01:00"),
         "https://classic.vistrel.pelm.ai/api/public/v1/"
         "sessions?limit=1&end_date=2026-01-02T03%3A04%3A05.000%2B01%3A00"},
        {*current.messagesRequest("vsk_1", "ab-C_9"),
         "https://vistrel.pelm.ai/api/v2/sessions/ab-C_9/messages"},
        {*legacy.messagesRequest("vsk_1", "x"),
         "https://classic.vistrel.pelm.ai/api/public/v1/sessions/x/messages"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.request.url().toString(QUrl::FullyEncoded), c.url);
        // Many servers read a plus sign in a query as a space, which would alter a cursor or a
        // time zone such as +01:00, so it has to be sent as %2B.
        EXPECT_FALSE(c.request.url().toString(QUrl::FullyEncoded).contains('+'));
        EXPECT_EQ(c.request.rawHeader("Authorization"), "Bearer vsk_1");
        EXPECT_EQ(c.request.rawHeader("Accept"), "application/json");
        EXPECT_EQ(c.request.rawHeaderList().size(), 2);
        // Qt takes this in milliseconds, so a transfer that stalls for 20 seconds is given up.
        EXPECT_EQ(c.request.transferTimeout(), 20000);
        // Qt does not follow redirects under this policy, so a 302 comes back as the answer
        // itself, and classify() makes it failed(302).
        EXPECT_EQ(c.request.attribute(QNetworkRequest::RedirectPolicyAttribute).toInt(),
                  QNetworkRequest::ManualRedirectPolicy);
    }
}

TEST(VistrelSource, UnsafeIdsGiveNoRequestAndNoLink) {
    // The id becomes part of a path, so a slash, dot, question mark, percent sign or space could
    // lead to another address. Letters, digits, hyphen and underscore pass, as in "Ab-9_z" below;
    // the accented letter does not.
    for (const char* id : {"", "a/b", "..", "a.b", "a b", "caf\u00e9", "a?b", "a%2Fb"}) {
        EXPECT_FALSE(current.messagesRequest("vsk_1", QString::fromUtf8(id))) << id;
        EXPECT_FALSE(legacy.sessionURL(QString::fromUtf8(id))) << id;
    }
    EXPECT_EQ(legacy.sessionURL("Ab-9_z"), QUrl("https://classic.vistrel.pelm.ai/sessions/Ab-9_z"));
    EXPECT_EQ(current.keysPage(), QUrl("https://vistrel.pelm.ai/settings/api-keys"));
    EXPECT_EQ(legacy.keysPage(), QUrl("https://classic.vistrel.pelm.ai/settings/developer"));
}

TEST(VistrelSource, HostsComeFromTheSettingsWhenTheyAreBareHosts) {
    UserDefaults defaults = UserDefaults::standard();
    defaults.setString("VistrelSettings/currentHost", "127.0.0.1:8443");
    defaults.setString("VistrelSettings/legacyHost", "https://evil.example/x");
    // The constant was made before these settings were stored, so the host has to be looked up at
    // the call and not when the source is created.
    EXPECT_EQ(current.host(), "127.0.0.1:8443");
    EXPECT_EQ(current.sessionsRequest("k", 1).url().toString(),
              "https://127.0.0.1:8443/api/v2/sessions?limit=1");
    // The setting holds a scheme and a path, so it is ignored as a whole and the built-in host is
    // used.
    EXPECT_EQ(legacy.host(), "classic.vistrel.pelm.ai");
}

TEST(VistrelSource, KeysHaveAPrefixAndWordCharactersOnly) {
    // After vsk_ or vso_ there must be at least one ASCII letter, digit or underscore and nothing
    // else. Case matters, and spaces around the key are not trimmed, so a caller has to trim
    // pasted text first.
    const std::pair<const char*, bool> cases[] = {
        {"vsk_abc123", true},    {"vso_A_b", true},   {"vsk_", false},
        {"vso_", false},         {"vsx_abc", false},  {"vsk_ab-c", false},
        {"vsk_ab\u00e9", false}, {" vsk_abc", false}, {"vsk_abc ", false},
        {"vsk_a\nb", false},     {"", false},         {"VSK_abc", false},
    };
    for (const auto& [text, looks] : cases)
        EXPECT_EQ(VistrelSource::looksLikeKey(QString::fromUtf8(text)), looks) << text;
    // Of the two accepted prefixes this names just one, so it cannot replace looksLikeKey() as a
    // test.
    EXPECT_EQ(VistrelSource::keyPrefix(), "vsk_");
}

TEST(VistrelSource, NamesAndHarnesses) {
    EXPECT_EQ(VistrelSource::fromHarness("vistrel"), current);
    EXPECT_EQ(VistrelSource::fromHarness("vistrel-legacy"), legacy);
    // Harness names are compared with their case, and an unknown name gives no source.
    EXPECT_FALSE(VistrelSource::fromHarness("Vistrel"));
    EXPECT_EQ(current.title(), "Vistrel");
    EXPECT_EQ(legacy.title(), "Vistrel (legacy)");
    EXPECT_EQ(legacy.rawValue(), "legacy");
}

TEST(VistrelSource, ContinuationFollowsEachDeploymentsPaging) {
    VistrelPage withCursor;
    withCursor.cursor = "c+1";
    // The cursor comes back as it was, with its plus sign; encoding it here too would encode it
    // twice.
    EXPECT_EQ(current.continuation(withCursor, 100), "c+1");
    EXPECT_FALSE(current.continuation(VistrelPage{}, 100));

    // Legacy: a full page continues at its oldest creation time, in plain text order.
    EXPECT_EQ(legacy.continuation(rows({"2026-01-03T00:00:00Z", "2026-01-02T00:00:00Z"}), 2),
              "2026-01-02T00:00:00Z");
    // The row without a date still counts towards a full page of 2, but is left out when the
    // oldest time is looked for.
    EXPECT_EQ(legacy.continuation(rows({"2026-01-02T00:00:00Z", nullptr}), 2),
              "2026-01-02T00:00:00Z");
    EXPECT_FALSE(legacy.continuation(rows({}, 99), 100)); // a short page ends the listing
    // The page is full, but without any date there is no point to go on from, so the listing ends.
    EXPECT_FALSE(legacy.continuation(rows({nullptr, nullptr}), 2));
    // 100 rows for a limit of 100 may have more behind them, where the 99 above could not.
    EXPECT_TRUE(legacy.continuation(rows({}, 100), 100));
}

TEST(VistrelFailure, AnswersAreClassifiedAndExplained) {
    struct Case {
        int status;
        const char* body;
        std::optional<VistrelFailure> failure;
    };
    // The body matters just for a 403: the same code under a 404 stays failed(404). The blocked
    // flag has to be a JSON true, not the text "true", and an empty or HTML body falls back to the
    // plain status. A status of 0 gives failed(0), not unreachable.
    const Case cases[] = {
        {200, "", std::nullopt},
        {204, "", std::nullopt},
        {401, "{}", VistrelFailure::rejected()},
        {403, R"({"code":"api_key_ip_not_allowed"})", VistrelFailure::networkNotAllowed()},
        {403, R"({"api_key_ip_blocked":true})", VistrelFailure::networkNotAllowed()},
        {403, R"({"api_key_ip_blocked":"true"})", VistrelFailure::failed(403)},
        {403, R"({"code":"api_key_scope_not_allowed"})", VistrelFailure::cannotReadSessions()},
        {403, "", VistrelFailure::failed(403)},
        {403, "<html>", VistrelFailure::failed(403)},
        {429, "", VistrelFailure::busy()},
        {302, "", VistrelFailure::failed(302)},
        {404, R"({"code":"api_key_scope_not_allowed"})", VistrelFailure::failed(404)},
        {500, "", VistrelFailure::failed(500)},
        {0, "", VistrelFailure::failed(0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VistrelFailure::classify(c.status, c.body), c.failure) << c.status << c.body;

    // The sentences take the title and the host from the source passed in, so one failure reads
    // differently for each deployment. The one about reading sessions concerns the key and names
    // neither.
    const std::pair<VistrelFailure, const char*> sentences[] = {
        {VistrelFailure::rejected(),
         "Vistrel (legacy) didn\u2019t accept this key. Check that it was made at "
         "classic.vistrel.pelm.ai."},
        {VistrelFailure::networkNotAllowed(),
         "Vistrel (legacy) doesn\u2019t take API keys from this network. Try again from one your "
         "Vistrel admin allows."},
        {VistrelFailure::cannotReadSessions(),
         "This key can\u2019t read sessions. Make one that allows Sessions: Read."},
        {VistrelFailure::busy(), "Vistrel (legacy) is busy. Try again in a minute."},
        {VistrelFailure::unreachable(),
         "Vistrel (legacy) couldn\u2019t be reached. Check your connection and try again."},
        {VistrelFailure::failed(403),
         "Vistrel (legacy) couldn\u2019t check this key (error 403). Try again."},
    };
    for (const auto& [failure, sentence] : sentences)
        EXPECT_EQ(failure.explanation(legacy), QString::fromUtf8(sentence));
    EXPECT_EQ(VistrelFailure::networkNotAllowed().kind(), "network_not_allowed");
    EXPECT_EQ(VistrelFailure::cannotReadSessions().kind(), "cannot_read_sessions");
}

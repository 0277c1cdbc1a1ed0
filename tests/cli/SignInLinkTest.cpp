/*
 * Pins how a sign-in link is picked out of command line output and how it is then turned into the
 * address to open. First authorizeURL searches free text and accepts a link only on the expected
 * origin; target and pelmStart then wrap such a link in a start page that returns to it. The
 * business variant does the same for a different authorize page and puts it behind a SAML address.
 * Percent-encoding runs through most of these tests, because one URL is carried inside the query
 * of another and has to come out unchanged. Refusals are shown as an empty optional, except for
 * target, which falls back to the URL it was given.
 */
#include "cli/SignInLink.h"

#include "support/QtPrinters.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QUrl origin(QStringLiteral("https://corvane.pelm.test"));
// The code carries an encoded plus and an encoded space, so any decoding or encoding too many
// along the way changes the text and shows up in the comparisons.
const QString link =
    QStringLiteral("https://corvane.pelm.test/api/auth/cli/authorize?code=a%2Bb%20c&state=s1");

// Compares in fully encoded form, because the default QUrl text may show some escapes decoded and
// hide a difference.
std::optional<QString> found(const QString& output, const QUrl& expected = origin) {
    const auto url = SignInLink::authorizeURL(output, expected);
    return url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt;
}

TEST(SignInLink, AuthorizeLinkIsFoundOnceItsLineEnds) {
    // A link that reaches the end of the text might still be incomplete, so it is not reported
    // until something follows it. A line break does, and so does a space.
    EXPECT_EQ(found("Open this link: " + link), std::nullopt);
    EXPECT_EQ(found("Open this link: " + link + "\n"), link);
    EXPECT_EQ(found(link + " waiting"), link);
}

TEST(SignInLink, AuthorizeLinkTable) {
    const QString valid = link + "\n";
    // A link needs the exact path and a query that is not empty. The host must match as a whole,
    // so the expected host followed by more labels is a different host. Port 443 is the default
    // for https and therefore matches an origin without a port; the result keeps the written
    // ":443", while the host comes back in lower case.
    const struct {
        QString output;
        std::optional<QString> expected;
    } cases[] = {
        // A foreign path first, then the link.
        {"https://corvane.pelm.test/api/auth/other?x=1\n" + valid, link},
        // Two valid links: the first wins.
        {valid + "https://corvane.pelm.test/api/auth/cli/authorize?code=second\n", link},
        {"https://corvane.pelm.test/api/auth/cli/authorize?\n", std::nullopt},
        {"https://corvane.pelm.test/api/auth/cli/authorize\n", std::nullopt},
        // Foreign hosts, ports, schemes and credentials are refused, so the real link behind them
        // is the one found.
        {"https://evil.test/api/auth/cli/authorize?code=x\n" + valid, link},
        {"https://corvane.pelm.test.evil.test/api/auth/cli/authorize?code=x\n", std::nullopt},
        {"https://corvane.pelm.test:8443/api/auth/cli/authorize?code=x\n", std::nullopt},
        {"http://corvane.pelm.test/api/auth/cli/authorize?code=x\n", std::nullopt},
        {"https://me@corvane.pelm.test/api/auth/cli/authorize?code=x\n", std::nullopt},
        {"https://CORVANE.pelm.test:443/api/auth/cli/authorize?code=x\n",
         "https://corvane.pelm.test:443/api/auth/cli/authorize?code=x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.output), c.expected) << c.output.toStdString();
}

TEST(SignInLink, PlainSchemeOnlyOnTheExpectedLoopbackOrigin) {
    // Plain http passes only if the expected origin is itself a loopback address with http, and
    // the port has to agree: the same link is found for 8080 and refused for 9090.
    const QString local = QStringLiteral("http://localhost:8080/api/auth/cli/authorize?code=x");
    EXPECT_EQ(found(local + "\n", QUrl("http://localhost:8080")), local);
    EXPECT_EQ(found(local + "\n", QUrl("http://localhost:9090")), std::nullopt);
    EXPECT_EQ(found("http://127.0.0.1/api/auth/cli/authorize?code=x\n", QUrl("http://127.0.0.1")),
              "http://127.0.0.1/api/auth/cli/authorize?code=x");
    // An expected origin that is itself unsafe accepts nothing.
    EXPECT_EQ(found("http://lan.test/api/auth/cli/authorize?code=x\n", QUrl("http://lan.test")),
              std::nullopt);
    // An empty expected origin matches nothing, rather than switching the check off.
    EXPECT_EQ(found(link + "\n", QUrl()), std::nullopt);
}

TEST(SignInLink, DefaultPresetOpensTheLinkItself) {
    // Without a method or an email in the preset there is nothing to hand over, so the link is
    // opened unchanged.
    EXPECT_EQ(SignInLink::target(QUrl(link), SignInPreset{}), QUrl(link));
}

TEST(SignInLink, PelmMethodGivesTheMakersStartWithOnlyTheReturnItem) {
    SignInPreset preset;
    preset.method = SignInPreset::Method::Pelm;
    // The start keeps the scheme and host of the link but replaces its path. The old query moves
    // into the "return" item, behind /cli/login and with corvane_auth_method=pelm added at the
    // end.
    const QUrl start = SignInLink::target(QUrl(link), preset);
    EXPECT_EQ(start.scheme(), "https");
    EXPECT_EQ(start.host(), "corvane.pelm.test");
    EXPECT_EQ(start.path(), SignInLink::pelmStartPath);
    const QUrlQuery query(start);
    ASSERT_EQ(query.queryItems().size(), 1);
    // The link's own query exactly as it was percent-encoded.
    EXPECT_EQ(query.queryItemValue("return", QUrl::FullyDecoded),
              "/cli/login?code=a%2Bb%20c&state=s1&corvane_auth_method=pelm");
    // The inner query is encoded a second time: %2B becomes %252B, and the inner "&" becomes %26.
    // With a bare "&" the state would be read as an item of the outer query and be lost from the
    // return address.
    EXPECT_EQ(start.query(QUrl::FullyEncoded),
              QStringLiteral(
                  "return=/cli/login?code=a%252Bb%2520c%26state=s1%26corvane_auth_method=pelm"));
}

TEST(SignInLink, EmailAndSsoJoinTheStartAndPlusIsAlwaysEncoded) {
    // The plus is written bare here. QUrlQuery leaves it alone, but form decoding on the receiving
    // side reads a plus as a space, so the start must carry it as %2B, both in the return address
    // and in the email.
    const QUrl withPlus("http://localhost:8080/api/auth/cli/authorize?q=a+b");
    const auto start = SignInLink::pelmStart(withPlus, QStringLiteral("  dev+ops@pelm.test\n"),
                                             SignInPreset::Method::Sso);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->port(), 8080);
    const QString encoded = start->query(QUrl::FullyEncoded);
    EXPECT_FALSE(encoded.contains('+')) << encoded.toStdString();
    const QUrlQuery query(*start);
    // The return address names the method "pelm" even when SSO is requested; the SSO choice
    // travels separately in login_method.
    EXPECT_EQ(query.queryItemValue("return", QUrl::FullyDecoded),
              "/cli/login?q=a+b&corvane_auth_method=pelm");
    EXPECT_EQ(query.queryItemValue("email", QUrl::FullyDecoded), "dev+ops@pelm.test");
    EXPECT_EQ(query.queryItemValue("login_method"), "sso");
    // Exactly return, email and login_method.
    EXPECT_EQ(query.queryItems().size(), 3);

    // An unusable address is left out rather than sent.
    const auto withoutEmail =
        SignInLink::pelmStart(withPlus, QStringLiteral("not an address"), std::nullopt);
    ASSERT_TRUE(withoutEmail);
    // Neither an email nor a login method is added, which leaves only the return item.
    EXPECT_EQ(QUrlQuery(*withoutEmail).queryItems().size(), 1);
}

TEST(SignInLink, StartNeedsAnAuthorizeLinkWithAQuery) {
    SignInPreset preset;
    preset.email = QStringLiteral("a@pelm.test");
    const QUrl other("https://corvane.pelm.test/somewhere?x=1");
    // The path is not the authorize path, so there is no start to build. For the same URL target
    // gives back its input, so its caller still has something to open.
    EXPECT_EQ(SignInLink::pelmStart(other, preset.email, std::nullopt), std::nullopt);
    EXPECT_EQ(SignInLink::target(other, preset), other);
    // The right path alone is not enough: without a query there is nothing to return with.
    EXPECT_EQ(SignInLink::pelmStart(QUrl("https://corvane.pelm.test/api/auth/cli/authorize"),
                                    preset.email, std::nullopt),
              std::nullopt);
}

TEST(SignInLink, UsableEmailTable) {
    // Surrounding white space is trimmed, inner white space refuses the address. There must be
    // text on both sides of an "@", but a second "@" is tolerated. The last two rows mark the
    // length limit: 250 letters plus the four of "@b.c" make 254 and pass, 251 make 255 and are
    // refused.
    const struct {
        std::optional<QString> in;
        std::optional<QString> out;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {"  ana@pelm.test \n", "ana@pelm.test"},
        {"ana @pelm.test", std::nullopt},
        {"@", std::nullopt},
        {"@pelm.test", std::nullopt},
        {"ana@", std::nullopt},
        {"ana@b@c", "ana@b@c"},
        {QString(250, 'a') + "@b.c", QString(250, 'a') + "@b.c"},
        {QString(251, 'a') + "@b.c", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SignInLink::usableEmail(c.in), c.out) << c.in.value_or("<none>").toStdString();
}

TEST(SignInLink, BusinessSignInWrapsTheMakersAuthorizePage) {
    const QString id = SignInLink::pelmBusiness;
    // The host is kept, the path becomes the SAML page for the business id, and the redirect leads
    // to /v1/corvane/authorize with the old query and business_id appended. The redirect value is
    // encoded completely, slashes included, unlike the "return" item above.
    const auto saml =
        SignInLink::pelmBusinessSignIn(QUrl("https://accounts.pelm.ai/sign-in/corvane?x=1"), id);
    ASSERT_TRUE(saml);
    EXPECT_EQ(saml->toString(QUrl::FullyEncoded),
              "https://accounts.pelm.ai/sign-in/saml/" + id +
                  "?redirect_uri=%2Fv1%2Fcorvane%2Fauthorize%3Fx%3D1%26business_id%3D" + id);
    // The authorize path is accepted as input as well as the sign-in path. Without an old query,
    // business_id follows the "?" directly, with no stray "&".
    const auto bare =
        SignInLink::pelmBusinessSignIn(QUrl("https://pelm.ai/v1/corvane/authorize"), id);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->query(QUrl::FullyEncoded),
              "redirect_uri=%2Fv1%2Fcorvane%2Fauthorize%3Fbusiness_id%3D" + id);
}

TEST(SignInLink, BusinessSignInRefusals) {
    // A link that already names a business is left alone. The host must be pelm.ai or a real
    // subdomain of it, so the same ending without a dot before it does not count. The path is
    // compared exactly, which is why a trailing slash is refused.
    const char* refused[] = {
        "https://pelm.ai/sign-in/corvane?business_id=x",
        "http://pelm.ai/sign-in/corvane",
        "https://evilpelm.ai/sign-in/corvane",
        "https://pelm.ai.evil.test/sign-in/corvane",
        "https://pelm.ai/sign-in/other",
        "https://pelm.ai/sign-in/corvane/",
    };
    for (const char* url : refused)
        EXPECT_EQ(SignInLink::pelmBusinessSignIn(QUrl(url), SignInLink::pelmBusiness), std::nullopt)
            << url;
}

} // namespace

#include "SignInSite.h"
#include "cli/SignInLink.h"
#include "platform/Json.h"
#include "signin/web/HiddenWebSignIn.h"
#include "support/FakeClock.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUrlQuery>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const SignInDomains domains{"pelm.test", "okta.test", "team.access.test"};

// The driver's log, passed on as it is written: what it has seen of the pages.
QStringList driverLog;
QtMessageHandler passOn = nullptr;
void keepDriverLog(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String("com.pelm.corvane.signin"))
        driverLog.append(message);
    passOn(type, context, message);
}

bool logged(const QString& line) {
    return std::any_of(driverLog.begin(), driverLog.end(),
                       [&](const QString& kept) { return kept.endsWith(line); });
}

bool loggedPart(const QString& part) {
    return std::any_of(driverLog.begin(), driverLog.end(),
                       [&](const QString& kept) { return kept.contains(part); });
}

QString jwt(const QString& audience) {
    const auto part = [](const QByteArray& bytes) {
        return QString::fromLatin1(
            bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    const Json payload =
        Json::object({{"aud", audience}, {"exp", QDateTime::currentSecsSinceEpoch() + 3600}});
    return part("{}") + u'.' + part(QByteArray::fromStdString(payload.write())) + ".c2ln";
}

class HiddenWebSignInTest : public ::testing::Test {
protected:
    HiddenWebSignInTest() {
        settings.domains = domains;
        site.addSingleSignOnFlow();
        callback.page("127.0.0.1/callback", SignInSite::body("<p>Signed in</p>"));
        driverLog.clear();
        passOn = qInstallMessageHandler(keepDriverLog);
    }
    ~HiddenWebSignInTest() override { qInstallMessageHandler(passOn); }

    // Where the sheet would start for a CLI link that names the callback.
    QUrl start() const {
        const QUrl link(site.origin("corvane.test") +
                        "/api/auth/cli/authorize?code=c1&redirect_uri=" +
                        QUrl::toPercentEncoding(callback.origin("127.0.0.1") + "/callback"));
        SignInPreset preset;
        preset.managed = true;
        preset.method = SignInPreset::Method::Sso;
        preset.email = "ada@example.test";
        return SignInLink::target(link, preset);
    }

    std::shared_ptr<HiddenWebSignIn> make() {
        auto driver = std::make_shared<HiddenWebSignIn>(
            "ada@example.test", std::nullopt, [this] { ++fallBacks; }, settings);
        driver->onProgress = [this](SignInProgress phase) {
            phases.push_back(phase);
        };
        driver->onSummary = [this](const TelemetrySignInSummary& summary) {
            summaries.push_back(summary);
        };
        return driver;
    }

    bool ended() {
        return waitUntil([&] { return !summaries.empty(); }, 30s);
    }

    HiddenWebSignIn::Settings settings;
    SignInSite site{true};
    SignInSite callback{false};
    int fallBacks = 0;
    std::vector<SignInProgress> phases;
    std::vector<TelemetrySignInSummary> summaries;
};

TEST_F(HiddenWebSignInTest, WalksTheWholeFlowToTheCallbackWithTheAccessTokenOnItsHostOnly) {
    const QString token = jwt("4f1c9a");
    ASSERT_TRUE(QDir().mkpath(TestEnvironment::home() + "/.cloudflared"));
    QFile file(TestEnvironment::home() + "/.cloudflared/corvane.test-4f1c9a-token");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(token.toUtf8() + "\n");
    file.close();

    auto driver = make();
    driver->start(start());
    ASSERT_TRUE(waitUntil([&] { return callback.requested("127.0.0.1"); }, 30s));
    // The press reaches the driver after its page has gone on to the callback.
    ASSERT_TRUE(waitUntil([&] { return logged("page state corvane-allow"); }, 30s));
    EXPECT_EQ(callback.requests().back().query, "code=c1");
    driver->stop("signed_in");
    ASSERT_EQ(summaries.size(), 1u);
    const TelemetrySignInSummary& summary = summaries[0];
    EXPECT_EQ(fallBacks, 0);
    EXPECT_EQ(summary.outcome, "signed_in");
    EXPECT_EQ(summary.accessPass, "set");
    for (const char* state : {"pelm-email", "pelm-continue", "pelm-sso", "okta-fastpass",
                              "okta-verifying", "corvane-allow"})
        EXPECT_TRUE(summary.statesText.contains(state))
            << state << " in " << summary.statesText.toStdString();
    EXPECT_EQ(phases,
              (std::vector<SignInProgress>{SignInProgress::Confirming, SignInProgress::Finishing}));
    EXPECT_EQ(summary.attempt.size(), 8);

    // The token went with every request to its host, and to no other host.
    for (const auto& request : site.requests()) {
        const bool carries = request.cookie.contains("CF_Authorization=" + token);
        EXPECT_EQ(carries, request.host == "corvane.test")
            << request.host.toStdString() << request.path.toStdString();
        EXPECT_FALSE(request.cookie.contains("CF_Authorization") && request.host != "corvane.test");
    }
    EXPECT_TRUE(callback.requests().back().cookie.isEmpty());
}

TEST_F(HiddenWebSignInTest, APageThatNeedsThePersonHandsOverOnce) {
    site.page("corp.okta.test/password", SignInSite::body("<form><input type=password></form>"));
    auto driver = make();
    driver->start(QUrl(site.origin("corp.okta.test") + "/password"));
    ASSERT_TRUE(ended());
    EXPECT_EQ(fallBacks, 1);
    EXPECT_EQ(summaries[0].outcome, "browser");
    EXPECT_EQ(summaries[0].reason, "needs-person-okta-password");
    EXPECT_EQ(summaries[0].lastState, "okta-password");
    EXPECT_EQ(summaries[0].accessPass, "none");
    EXPECT_GE(summaries[0].elapsedSeconds, 1.5);
    driver->stop("stopped");
    EXPECT_EQ(summaries.size(), 1u) << "one summary per attempt";
    EXPECT_EQ(fallBacks, 1);
}

TEST_F(HiddenWebSignInTest, NeverFollowsALinkOffTheSignInHosts) {
    const struct {
        const char* what;
        QByteArray page;
    } cases[] = {
        {"a script's navigation", "<script>location.href = 'ORIGIN/steal'</script>"},
        {"a pressed link",
         "<button onclick=\"location.href='ORIGIN/steal'\">Sign in with Acme</button>"},
        {"a server redirect", "<script>location.href = '/sign-in/bounce'</script>"},
        {"a plain-http page of an allowed host",
         "<script>location.href = 'http://corp.okta.test:PORT/steal'</script>"},
    };
    site.redirect("login.pelm.test/sign-in/bounce",
                  [this](const auto&) { return site.origin("evil.example.test") + "/steal"; });
    for (const auto& c : cases) {
        summaries.clear();
        fallBacks = 0;
        QByteArray html = c.page;
        html.replace("ORIGIN", site.origin("evil.example.test").toUtf8());
        html.replace("PORT", QByteArray::number(site.port()));
        site.page("login.pelm.test/sign-in/away", SignInSite::body(html));
        auto driver = make();
        driver->start(QUrl(site.origin("login.pelm.test") + "/sign-in/away"));
        ASSERT_TRUE(ended()) << c.what;
        EXPECT_EQ(summaries[0].reason, "navigation-blocked") << c.what;
        EXPECT_EQ(fallBacks, 1) << c.what;
    }
    // Frames and windows that lead off the hosts are not loaded either.
    summaries.clear();
    site.page("login.pelm.test/sign-in/frames",
              SignInSite::body("<iframe src='" + site.origin("evil.example.test").toUtf8() +
                               "/frame'></iframe><p>Waiting</p>"));
    settings.timing.attemptLimit = 1.5;
    FakeClock clock;
    settings.clock = &clock;
    auto driver = make();
    driver->start(QUrl(site.origin("login.pelm.test") + "/sign-in/frames"));
    // The deadline passes only once the page and its frame have been read.
    ASSERT_TRUE(waitUntil(
        [&] { return loggedPart("view=0 marks form=;in=;btn=0;h=0;frames=1;ready=complete"); },
        30s))
        << driverLog.join('\n').toStdString();
    clock.advance(1600ms); // past the deadline
    ASSERT_TRUE(ended());
    EXPECT_EQ(summaries[0].reason, "attempt-timeout");
    EXPECT_FALSE(site.requested("evil.example.test"));
}

TEST_F(HiddenWebSignInTest, AnIdlePageEndsAtTheDeadlineAndPopUpsAreCounted) {
    site.page("corvane.test/idle",
              SignInSite::body("<p>Nothing to do</p><script>window.open('/popup')</script>"));
    site.page("corvane.test/popup", SignInSite::body("<p>Pop-up</p>"));
    settings.timing.attemptLimit = 2;
    FakeClock clock;
    settings.clock = &clock;
    auto driver = make();
    driver->start(QUrl(site.origin("corvane.test") + "/idle"));
    // The deadline passes only once the pop-up has been read, however slowly the pages load.
    ASSERT_TRUE(waitUntil([&] { return logged("view=1 page state other"); }, 30s))
        << driverLog.join('\n').toStdString();
    ASSERT_TRUE(waitUntil(
        [&] { return loggedPart("view=1 marks form=;in=;btn=0;h=0;frames=0;ready=complete"); },
        30s))
        << driverLog.join('\n').toStdString();
    clock.advance(2100ms); // past the deadline
    ASSERT_TRUE(ended());
    EXPECT_EQ(summaries[0].reason, "attempt-timeout");
    EXPECT_EQ(summaries[0].lastState, "other");
    EXPECT_EQ(summaries[0].views, 2);
    EXPECT_TRUE(site.requested("corvane.test"));
    EXPECT_TRUE(summaries[0].pageMarks.startsWith("form=;in=;btn=0;h=0;frames=0;ready="))
        << summaries[0].pageMarks.toStdString();
}

} // namespace

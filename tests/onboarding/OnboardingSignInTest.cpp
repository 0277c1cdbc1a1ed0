#include "OnboardingFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Step = Onboarding::Step;
using PL = PropertyList;
using namespace std::chrono_literals;

// A model on the sign-in step with the CLI ready.
OnboardingModel& atSignIn(OnboardingFixture& f, const QString& cli = TestEnvironment::pelm()) {
    OnboardingModel& m = f.make(cli);
    m.start(false);
    // Reaching the step is not enough: the connector check may still be running then, and its late
    // result would mix with what the test does next. This is an EXPECT because an ASSERT needs a
    // function returning void, so a failure here is recorded but the test goes on.
    EXPECT_TRUE(f.drive([&] { return m.step() == Step::signIn && !m.connectors().checking(); }));
    return m;
}

void approveLogin() {
    // Opening for writing creates the file, and the destructor closes it on return. A login under
    // the "manual" scenario waits until this has happened.
    QFile approval(OnboardingFixture::standInFolder() + "/login-approval");
    ASSERT_TRUE(approval.open(QIODevice::WriteOnly));
}

int logins() {
    // Counts recorded commands containing "login --", so a login counts once whichever flags
    // follow, and "account logout" doesn't count.
    return int(OnboardingFixture::commands().filter("login --").size());
}

TEST(OnboardingSignIn, ASignedOutUserSignsInAndMeetsTheAgentsAfterAShortPause) {
    OnboardingFixture f;
    OnboardingFixture::standIn({"account", "logout"});
    OnboardingModel& m = atSignIn(f);
    ASSERT_TRUE(m.signIn().account());
    EXPECT_FALSE(m.signIn().signedIn());
    EXPECT_FALSE(m.signIn().hasHeldLogin()); // a held login is only for a hidden managed sign-in

    std::optional<QDateTime> done, shown;
    QObject::connect(&m, &OnboardingModel::changed, [&](OnboardingModel::Field field) {
        // The signal can come several times with the sign-in done; `!done` keeps the first moment,
        // so the pause is measured from its true start.
        if (field == OnboardingModel::Field::signIn && m.signIn().signInDone() && !done)
            done = f.scheduler.clock().now();
        if (field == OnboardingModel::Field::step && m.step() == Step::harnesses)
            shown = f.scheduler.clock().now();
    });
    m.signIn().signIn();
    EXPECT_TRUE(m.signIn().signingIn());
    m.signIn().signIn(); // a second click while it runs does nothing
    ASSERT_TRUE(f.drive([&] { return m.step() == Step::harnesses; }));
    EXPECT_TRUE(m.signIn().signedIn());
    EXPECT_EQ(logins(), 1);
    // The CLI can approve connectors too, so the sign-in asks for them; the browser is the
    // CLI's own.
    EXPECT_TRUE(OnboardingFixture::commands().contains("login --connectors --timeout 180"));
    // Without a managed policy the app itself must open no link, or the user would get two browser
    // pages.
    EXPECT_TRUE(f.opened.empty());
    ASSERT_TRUE(done && shown);
    // The pause is measured on the fixture's clock. It is a lower bound, as the step may change
    // slightly after 700 ms.
    EXPECT_GE(done->msecsTo(*shown), 700);
    const auto signIns = f.named("sign_in");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_FALSE(signIns[0].failure);
    EXPECT_EQ(signIns[0].text("connectors"), "true");
    EXPECT_EQ(signIns[0].text("managed"), "false");
    EXPECT_EQ(m.connectors().state(), ConnectorState::authorized);
    ASSERT_FALSE(f.identities.empty());
    // The entry is itself optional, so it is tested before it is read.
    EXPECT_TRUE(f.identities.back() && f.identities.back()->authenticated);
}

TEST(OnboardingSignIn, AManagedSignInToAnotherDeploymentOpensTheLinkTheCLIPrints) {
    OnboardingFixture f;
    // The policy has to be in place before the model starts, since it decides which deployment the
    // first account read is judged against.
    f.managed({{"SignInMode", PL::string("managed")}});
    // The stand-in is signed in to its own deployment, not the policy's: that is another
    // account, shown as signed out.
    OnboardingModel& m = atSignIn(f);
    ASSERT_TRUE(m.signIn().account());
    EXPECT_FALSE(m.signIn().account()->authenticated);
    EXPECT_EQ(m.signIn().account()->origin, "https://corvane.pelm.test");
    EXPECT_FALSE(m.signIn().account()->user);

    m.signIn().signIn();
    ASSERT_TRUE(f.drive([&] { return m.step() == Step::harnesses; }));
    EXPECT_TRUE(
        OnboardingFixture::commands().contains("login --connectors --timeout 180 --no-browser"));
    ASSERT_EQ(f.opened.size(), 1u);
    // Only the start of the link is compared, so the code after the equals sign may be anything.
    EXPECT_TRUE(
        f.opened[0].toString().startsWith("https://corvane.pelm.ai/api/auth/cli/authorize?code="));
    EXPECT_EQ(m.signIn().account()->origin, "https://corvane.pelm.ai");
    EXPECT_EQ(f.named("sign_in").at(0).text("managed"), "true");
}

TEST(OnboardingSignIn, ACancelledOrRetriedSignInShowsNoError) {
    OnboardingFixture f;
    OnboardingFixture::standIn({"account", "logout"});
    // With "manual" a login keeps running until approveLogin, which leaves time to cancel or retry
    // it.
    OnboardingFixture::scenario(R"({"login": "manual"})");
    OnboardingModel& m = atSignIn(f);
    m.signIn().signIn();
    // Waits until the command has really been recorded, so the cancel meets a running login and
    // not one still about to start.
    ASSERT_TRUE(f.drive([&] { return logins() == 1; }));
    m.signIn().cancelSignIn();
    ASSERT_TRUE(f.drive([&] { return !m.signIn().signingIn(); }));
    EXPECT_FALSE(m.signIn().signInError());
    ASSERT_EQ(f.named("sign_in").size(), 1u);
    ASSERT_TRUE(f.named("sign_in")[0].failure);
    // The user sees no error, yet telemetry still records the attempt as failed, with its own
    // kind.
    EXPECT_EQ(f.named("sign_in")[0].failure->kind, TelemetryFailure::Kind::cancelled);

    // Retry while a login waits: that one ends and exactly one new one starts.
    m.signIn().signIn();
    ASSERT_TRUE(f.drive([&] { return logins() == 2; }));
    // Collects the error at every sign-in change during the retry. A message that flashed up and
    // went away again would escape a single look at the end.
    std::vector<std::optional<QString>> errors;
    QObject::connect(&m, &OnboardingModel::changed, [&](OnboardingModel::Field field) {
        if (field == OnboardingModel::Field::signIn)
            errors.push_back(m.signIn().signInError());
    });
    m.signIn().retrySignIn();
    // Three in all: the cancelled login, the one the retry ended and the one it started.
    ASSERT_TRUE(f.drive([&] { return logins() == 3; }));
    for (const auto& error : errors)
        EXPECT_FALSE(error);
    // The end of the replaced login must not mark the new one as finished.
    EXPECT_TRUE(m.signIn().signingIn());
    approveLogin();
    ASSERT_TRUE(f.drive([&] { return m.step() == Step::harnesses; }));
    EXPECT_EQ(logins(), 3);
}

TEST(OnboardingSignIn, AFailedOrUnapprovedSignInSaysWhatToDo) {
    {
        OnboardingFixture f;
        OnboardingFixture::standIn({"account", "logout"});
        OnboardingFixture::scenario(R"({"login": "deny"})");
        OnboardingModel& m = atSignIn(f);
        m.signIn().signIn();
        // Waits for the account read as well, so the message checked below is the one left
        // standing after it.
        ASSERT_TRUE(
            f.drive([&] { return !m.signIn().signingIn() && !m.signIn().checkingAccount(); }));
        EXPECT_EQ(m.signIn().signInError(), "Sign-in was denied in the browser.");
        EXPECT_EQ(m.step(), Step::signIn);
        EXPECT_FALSE(m.signIn().signInDone());
    }
    {
        // The CLI signs in but the account never approves the connectors.
        OnboardingFixture f;
        OnboardingFixture::standIn({"account", "logout"});
        OnboardingFixture::scenario(R"({"connectors_authorization": "authorization_required"})");
        OnboardingModel& m = atSignIn(f);
        const QStringList texts{"Connectors weren't approved. Try again.",
                                "Connectors still weren't approved. Try again, or continue "
                                "without them."};
        for (int attempt = 1; attempt <= 2; ++attempt) {
            m.signIn().signIn();
            // Attempt 1 expects texts[0] and attempt 2 texts[1], the wording that also offers to
            // go on without connectors.
            ASSERT_TRUE(f.drive([&] { return m.connectors().approvalFailures() == attempt; }));
            EXPECT_EQ(m.signIn().signInError(), texts[attempt - 1]);
            EXPECT_FALSE(m.signIn().signInDone());
            EXPECT_EQ(m.step(), Step::signIn);
        }
        const auto unapproved = f.named("connectors_not_approved");
        ASSERT_EQ(unapproved.size(), 2u);
        EXPECT_EQ(unapproved[1].text("attempt"), "2");
        EXPECT_EQ(unapproved[1].level, TelemetryLevel::warn);

        // Going on without connectors continues with the signed-in account.
        m.continueWithoutConnectors();
        // Checked before any drive: the error goes within the call itself, not when the next step
        // appears.
        EXPECT_FALSE(m.signIn().signInError());
        ASSERT_TRUE(f.drive([&] { return m.step() == Step::harnesses; }));
    }
}

TEST(OnboardingSignIn, AnAccountWhoseSessionLapsedShowsAsSignedOut) {
    OnboardingFixture f;
    OnboardingFixture::scenario(R"({"lapsed": true})");
    OnboardingModel& m = atSignIn(f);
    ASSERT_TRUE(m.signIn().account());
    EXPECT_FALSE(m.signIn().account()->authenticated);
    EXPECT_EQ(m.signIn().account()->origin, "https://corvane.pelm.test");
    EXPECT_FALSE(m.signIn().account()->user);
    // Requires that `account usage` was run, however often; a signed-out result reached without it
    // would not pass.
    EXPECT_TRUE(OnboardingFixture::commands().filter("account usage").size() >= 1);
}

// An account read that fails, answers junk or says the CLI is signed out: the first two leave
// the page a word of why (the CLI's, with its hint for the page's step), the last only the
// sign-in; a read that answers again takes the word away.
TEST(OnboardingSignIn, AnAccountReadThatToldNothingSaysWhy) {
    struct Case {
        const char* rule;
        std::optional<QString> why;
    };
    const Case cases[] = {
        {R"({"command": "account status", "status": 1, "message": "Gateway is down"})",
         "Gateway is down"},
        {R"({"command": "account status", "output": "<html>502</html>"})",
         "Corvane couldn't read the CLI's answer. Try Refresh."},
        {R"({"command": "account status", "status": 1, "message": "Not signed in to Corvane. Run pelm corvane login."})",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        OnboardingFixture f;
        // Wraps the single rule into a full scenario, {"rules": [rule]}, before the model starts
        // and reads the account.
        OnboardingFixture::scenario(QByteArray(R"({"rules": [)") + c.rule + "]}");
        OnboardingModel& m = atSignIn(f);
        EXPECT_FALSE(m.signIn().account());
        EXPECT_EQ(m.signIn().accountError(), c.why);
        // An empty scenario drops the rule, so the next read gets a normal answer from the same
        // running model.
        OnboardingFixture::scenario("{}");
        auto reading = m.signIn().refreshAccount(false);
        EXPECT_FALSE(f.failure(std::move(reading)));
        EXPECT_TRUE(m.signIn().signedIn());
        EXPECT_EQ(m.signIn().accountError(), std::nullopt);
    }
    // Signing in is the retry: its own outcome replaces the old read's word.
    OnboardingFixture f;
    OnboardingFixture::standIn({"account", "logout"});
    // The account read fails and the login is denied too, so the old message can't have gone
    // because of a successful sign-in.
    OnboardingFixture::scenario(
        R"({"login": "deny", "rules": [{"command": "account status", "status": 1, "message": "Gateway is down"}]})");
    OnboardingModel& m = atSignIn(f);
    ASSERT_TRUE(m.signIn().accountError());
    m.signIn().signIn();
    // No drive in between: the old message is cleared as the sign-in starts, before its outcome is
    // known.
    EXPECT_EQ(m.signIn().accountError(), std::nullopt);
}

TEST(OnboardingSignIn, ContinuingWithTheAccountFoundAdvancesOnce) {
    OnboardingFixture f;
    OnboardingModel& m = atSignIn(f);
    ASSERT_TRUE(m.signIn().signedIn());
    m.signIn().continueAsAccount();
    m.signIn().continueAsAccount();
    EXPECT_TRUE(m.signIn().signInDone());
    // 690 ms is just short of the 700 ms pause, so the step must not have changed yet, even after
    // two calls.
    f.pass(690ms);
    EXPECT_EQ(m.step(), Step::signIn);
    ASSERT_TRUE(f.drive([&] { return m.step() == Step::harnesses; }));
    EXPECT_EQ(f.named("onboarding_step").size(), 2u); // signIn, then harnesses once
}

TEST(OnboardingSignIn, NotYouSignsOutAndReadsTheAccountAgain) {
    for (const bool logoutWorks : {true, false}) {
        QFile::remove(OnboardingFixture::standInFolder() + "/state.json"); // signed in again
        OnboardingFixture f;
        if (!logoutWorks)
            OnboardingFixture::scenario(R"({"missing_commands": ["account logout"]})");
        OnboardingModel& m = atSignIn(f);
        ASSERT_TRUE(m.signIn().signedIn());
        // Logouts already on record are counted first, so the check below measures only what
        // notYou adds: one, despite two calls.
        const auto logouts = OnboardingFixture::commands().filter("account logout").size();
        m.signIn().notYou();
        // These three hold as soon as notYou returns: what belonged to the old account is dropped
        // before the logout has finished.
        EXPECT_TRUE(m.signIn().signingOut());
        EXPECT_EQ(m.connectors().state(), ConnectorState::checking);
        EXPECT_FALSE(m.keys().knownSuffixes());
        m.signIn().notYou(); // while signing out: nothing more
        ASSERT_TRUE(f.drive([&] { return !m.signIn().signingOut(); }));
        EXPECT_EQ(OnboardingFixture::commands().filter("account logout").size(), logouts + 1);
        if (logoutWorks) {
            EXPECT_FALSE(m.signIn().signedIn());
            EXPECT_FALSE(m.signIn().signInError());
        } else {
            EXPECT_TRUE(m.signIn().signedIn()); // read again: still signed in
            EXPECT_EQ(m.signIn().signInError(),
                      "Couldn't sign out: This Pelm CLI is too old for the app.");
        }
    }
}

TEST(OnboardingSignIn, NotYouDropsTheOldAccountsCatalogStillOnItsWay) {
    // Declared before the fixture and so destroyed after it, which keeps the folder there as long
    // as the fixture lives.
    QTemporaryDir gates;
    const QString release = gates.filePath("release");
    TestEnvironment::setEnv("PELM_RELEASE_CATALOG", release.toStdString());
    OnboardingFixture f;
    OnboardingModel& m = atSignIn(f, TestEnvironment::fake("pelm-holding-catalog"));
    ASSERT_TRUE(m.signIn().signedIn());

    // The catalog has been read for this account, but its reply is held back ...
    m.catalog().refresh(false);
    // The ".held" file tells that the old account's catalog is waiting. Signing out earlier could
    // let the read happen after the logout and test nothing.
    ASSERT_TRUE(f.drive([&] { return QFile::exists(release + ".held"); }));
    // ... until the user has signed out.
    m.signIn().notYou();
    ASSERT_TRUE(QFile(release).open(QIODevice::WriteOnly));
    // Waiting for the workers to end matters: otherwise the catalog could look empty merely
    // because the held reply had not arrived yet.
    ASSERT_TRUE(f.drive([&] { return !m.signIn().signingOut() && m.runningWorkers() == 0; }));
    EXPECT_FALSE(m.signIn().signedIn());
    EXPECT_TRUE(m.catalog().connectors().empty());
    EXPECT_TRUE(m.catalog().load().is(OnboardingCatalog::Case::idle));
    TestEnvironment::setEnv("PELM_RELEASE_CATALOG", std::nullopt);
}

} // namespace

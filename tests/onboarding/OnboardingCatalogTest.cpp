#include "OnboardingFixture.h"

#include <gtest/gtest.h>

namespace {

using Step = Onboarding::Step;
using CatalogCase = OnboardingCatalog::Case;
using namespace std::chrono_literals;

// Returns once loading has ended, whether loaded or unavailable, so callers check which. A timeout
// is recorded but does not stop the calling test.
OnboardingModel& atConnectors(OnboardingFixture& f, bool connectorsOnly = false) {
    OnboardingModel& m = f.make(TestEnvironment::pelm(), connectorsOnly);
    if (connectorsOnly)
        m.start(false);
    else
        m.go(Step::connectors);
    EXPECT_TRUE(f.drive([&] { return !m.catalog().load().is(CatalogCase::loading); }));
    return m;
}

// Null when the catalog has no such key. Look the entry up again after each drive instead of
// keeping the pointer, since a changed list could leave it dangling.
const CatalogConnector* entry(const OnboardingModel& m, const QString& key) {
    for (const CatalogConnector& connector : m.catalog().connectors())
        if (connector.key == key)
            return &connector;
    return nullptr;
}

TEST(OnboardingCatalog, AConnectorIsApprovedInTheBrowserAndWatchedUntilItIsConnected) {
    OnboardingFixture f;
    OnboardingModel& m = atConnectors(f);
    int broughtBack = 0;
    QObject::connect(&m, &OnboardingModel::cameBack, [&broughtBack] { ++broughtBack; });
    ASSERT_TRUE(m.catalog().load().is(CatalogCase::loaded));
    ASSERT_TRUE(entry(m, "github"));
    EXPECT_FALSE(entry(m, "github")->connected);

    m.catalog().toggle("github");
    // The key is marked synchronously, before any event is driven; that mark is what makes the
    // second click a no-op.
    EXPECT_EQ(m.catalog().working(), std::set<QString>{"github"});
    m.catalog().toggle("github"); // a click while it works is ignored
    ASSERT_TRUE(f.drive([&] { return m.catalog().working().empty(); }));
    // One link for two clicks shows that the second started no connect of its own.
    ASSERT_EQ(f.opened.size(), 1u);
    EXPECT_TRUE(f.opened[0].toString().startsWith(
        "https://corvane.pelm.test/connectors/github/authorize?state="));
    EXPECT_EQ(m.catalog().waiting().count("github"), 1u);
    EXPECT_TRUE(m.hasInFlightWork());

    ASSERT_TRUE(f.drive([&] { return m.catalog().waiting().empty(); }, 10s));
    EXPECT_TRUE(entry(m, "github")->connected);
    EXPECT_EQ(broughtBack, 1);
    ASSERT_EQ(f.named("connector_connected").size(), 1u);
    EXPECT_EQ(f.named("connector_connected")[0].text("surface"), "onboarding");
    const auto changes = f.named("connector_change");
    // Completion is reported as connector_connected, so the change event stays at one, for the
    // start.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].text("action"), "connect_started");

    // Disconnecting takes the connector's new state from the reply; other tiles ignore clicks.
    m.catalog().toggle("slack");
    ASSERT_TRUE(f.drive([&] { return m.catalog().working().empty(); }));
    EXPECT_FALSE(entry(m, "slack")->connected);
    // Comparing the command log before and after proves that neither click reached the CLI.
    const QStringList before = OnboardingFixture::commands();
    m.catalog().toggle("linear");  // the company sets it up
    m.catalog().toggle("no-such"); // not in the catalog
    EXPECT_TRUE(m.catalog().working().empty());
    EXPECT_EQ(OnboardingFixture::commands(), before);
}

TEST(OnboardingCatalog, AnApprovalThatNeverComesExpiresAfterTenMinutes) {
    OnboardingFixture f;
    OnboardingModel& m = atConnectors(f);
    m.catalog().toggle("gmail");
    ASSERT_TRUE(f.drive([&] { return m.catalog().waiting().count("gmail"); }));
    // The user never approves it.
    OnboardingFixture::standIn({"connectors", "disconnect", "gmail"});
    // Ten minutes are 600 s, so at 599 s the key must still be waiting; the rest passes in 100 ms
    // slices.
    f.pass(599s);
    EXPECT_EQ(m.catalog().waiting().count("gmail"), 1u);
    ASSERT_TRUE(f.drive([&] { return m.catalog().waiting().empty(); }, 10s, 100ms));
    ASSERT_EQ(f.named("connector_connect_expired").size(), 1u);
    EXPECT_EQ(f.named("connector_connect_expired")[0].level, TelemetryLevel::warn);
    EXPECT_FALSE(m.catalog().notice());
}

TEST(OnboardingCatalog, ALinkThatIsNotHttpsIsNeverOpened) {
    OnboardingFixture f;
    // Signed in at a plain-http address, the stand-in hands out http links.
    TestEnvironment::setEnv("PELM_CORVANE_UI_URL", "http://127.0.0.1:9");
    OnboardingFixture::standIn({"account", "login", "--timeout", "10"});
    // Only the sign-in needs the address; clearing it keeps it from later commands and tests.
    TestEnvironment::setEnv("PELM_CORVANE_UI_URL", std::nullopt);
    OnboardingModel& m = atConnectors(f);
    m.catalog().toggle("github");
    ASSERT_TRUE(f.drive([&] { return m.catalog().working().empty(); }));
    EXPECT_TRUE(f.opened.empty());
    EXPECT_EQ(m.catalog().notice(), "Couldn't connect GitHub. Corvane returned no link.");
    // A refused link leaves nothing to approve, so the key never stays in waiting.
    EXPECT_TRUE(m.catalog().waiting().empty());
    ASSERT_EQ(f.named("connector_change").size(), 1u);
    EXPECT_TRUE(f.named("connector_change")[0].failure);
}

TEST(OnboardingCatalog, AnUnavailableCatalogSkipsTheStepOrClosesTheWindow) {
    OnboardingFixture::scenario(R"({"catalog_unavailable": true})");
    {
        OnboardingFixture f;
        OnboardingModel& m = atConnectors(f);
        EXPECT_TRUE(m.catalog().load().is(CatalogCase::unavailable));
        EXPECT_EQ(m.step(), Step::menuBar);
    }
    {
        OnboardingFixture f;
        int closed = 0;
        // The helper is bypassed because closeRequested must be connected before start, or an
        // early signal would go uncounted.
        OnboardingModel& m = f.make(TestEnvironment::pelm(), true);
        QObject::connect(&m, &OnboardingModel::closeRequested, [&closed] { ++closed; });
        m.start(false);
        ASSERT_TRUE(f.drive([&] { return m.catalog().load().is(CatalogCase::unavailable); }));
        EXPECT_EQ(closed, 1);
        // With only the connectors step to show, the model asks to close instead of moving on to
        // menuBar.
        EXPECT_EQ(m.step(), Step::connectors);
        EXPECT_FALSE(m.intro().running());
    }
}

} // namespace

#include "CompanionFixture.h"
#include "sessions/RestartController.h"

// The model's restart controller: its actions and state are the panel's, announced by the
// controller itself, and the model's session scans go through it.

namespace {

class CompanionRestartsTest : public CompanionFixture {
protected:
    void SetUp() override {
        CompanionFixture::SetUp();
        cliPath.reset(); // no CLI: only the restart state moves
        start();
        settle();
        QObject::connect(&companion->restarts(), &RestartController::changed,
                         [this](RestartController::Field field) { announced.push_back(field); });
    }
    bool wasAnnounced(RestartController::Field field) const {
        return std::find(announced.begin(), announced.end(), field) != announced.end();
    }

    std::vector<RestartController::Field> announced;
};

TEST_F(CompanionRestartsTest, AppRestartRequestArmsTheControllerAndLapsesThroughTheModel) {
    Companion& c = *companion;
    RestartController& r = c.restarts();
    DesktopAppRestart app;
    app.name = QStringLiteral("Desk");
    app.harness = QStringLiteral("claude");

    r.setHoveredRestart(app.id());
    EXPECT_EQ(r.hoveredRestart(), app.id());
    EXPECT_TRUE(wasAnnounced(RestartController::Field::hoveredRestart));

    announced.clear();
    r.requestRestart(app);
    EXPECT_EQ(r.confirmingRestart(), app.id());
    EXPECT_FALSE(r.hoveredRestart()); // arming clears the hover
    EXPECT_TRUE(wasAnnounced(RestartController::Field::confirmingRestart));
    EXPECT_TRUE(wasAnnounced(RestartController::Field::hoveredRestart));

    announced.clear();
    scheduler.advance(std::chrono::seconds(5));
    EXPECT_FALSE(r.confirmingRestart());
    EXPECT_TRUE(wasAnnounced(RestartController::Field::confirmingRestart));
}

TEST_F(CompanionRestartsTest, OneConfirmationServesSessionsAppsAndRestartAll) {
    Companion& c = *companion;
    DesktopAppRestart app;
    app.name = QStringLiteral("Desk");
    app.harness = QStringLiteral("claude");
    AgentSession session;
    session.harness = QStringLiteral("codex");
    session.pid = 0;

    c.restarts().requestRestart(app);
    c.restarts().requestRestart(session); // the app's arming moves to the session
    EXPECT_EQ(c.restarts().confirmingRestart(), session.id());
    c.restarts().requestRestart(app); // one click after the move only arms it again
    EXPECT_EQ(c.restarts().confirmingRestart(), app.id());
    c.restarts().requestRestartAll();
    EXPECT_TRUE(c.restarts().confirmingRestartAll());
    EXPECT_FALSE(c.restarts().confirmingRestart());
    c.restarts().requestRestart(session);
    EXPECT_FALSE(c.restarts().confirmingRestartAll());
}

TEST_F(CompanionRestartsTest, ControllerAnnouncesItsStateAndScansGoThroughIt) {
    Companion& c = *companion;
    RestartController& r = c.restarts();
    r.setRestartNote(QStringLiteral("Could not restart"));
    EXPECT_EQ(r.restartNote(), QStringLiteral("Could not restart"));
    EXPECT_TRUE(wasAnnounced(RestartController::Field::restartNote));

    // The start-up scan ran through the controller, with the model's scanner.
    EXPECT_TRUE(waitUntil([&] { return *scans >= 1 && !c.restarts().scanningSessions(); }));
    EXPECT_TRUE(r.restartSignals().has_value());
    EXPECT_TRUE(r.restartableSessions().empty());
}

} // namespace

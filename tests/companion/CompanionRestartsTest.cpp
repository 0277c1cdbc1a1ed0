#include "CompanionFixture.h"

// The model's restart actions reach its restart controller, and what the controller publishes
// is announced by the model as its own.

namespace {

class CompanionRestartsTest : public CompanionFixture {
protected:
    void SetUp() override {
        CompanionFixture::SetUp();
        cliPath.reset(); // no CLI: only the restart state moves
        start();
        settle();
        QObject::connect(companion.get(), &Companion::changed,
                         [this](Companion::Field field) { announced.push_back(field); });
    }
    bool wasAnnounced(Companion::Field field) const {
        return std::find(announced.begin(), announced.end(), field) != announced.end();
    }

    std::vector<Companion::Field> announced;
};

TEST_F(CompanionRestartsTest, AppRestartRequestArmsTheControllerAndLapsesThroughTheModel) {
    Companion& c = *companion;
    RestartController& r = c.restartController();
    DesktopAppRestart app;
    app.name = QStringLiteral("Desk");
    app.harness = QStringLiteral("claude");

    c.setHoveredRestart(app.id());
    EXPECT_EQ(r.hoveredRestart(), app.id());
    EXPECT_EQ(c.hoveredRestart(), app.id());
    EXPECT_TRUE(wasAnnounced(Companion::Field::hoveredRestart));

    announced.clear();
    c.requestRestart(app);
    EXPECT_EQ(r.confirmingRestart(), app.id());
    EXPECT_EQ(c.confirmingRestart(), app.id());
    EXPECT_FALSE(c.hoveredRestart()); // arming clears the hover, in both
    EXPECT_TRUE(wasAnnounced(Companion::Field::confirmingRestart));
    EXPECT_TRUE(wasAnnounced(Companion::Field::hoveredRestart));

    announced.clear();
    scheduler.advance(std::chrono::seconds(5));
    EXPECT_FALSE(r.confirmingRestart());
    EXPECT_FALSE(c.confirmingRestart());
    EXPECT_TRUE(wasAnnounced(Companion::Field::confirmingRestart));
}

TEST_F(CompanionRestartsTest, OneConfirmationServesSessionsAppsAndRestartAll) {
    Companion& c = *companion;
    DesktopAppRestart app;
    app.name = QStringLiteral("Desk");
    app.harness = QStringLiteral("claude");
    AgentSession session;
    session.harness = QStringLiteral("codex");
    session.pid = 0;

    c.requestRestart(app);
    c.requestRestart(session); // the app's arming moves to the session
    EXPECT_EQ(c.confirmingRestart(), session.id());
    EXPECT_EQ(c.restartController().confirmingRestart(), session.id());
    c.requestRestart(app); // one click after the move only arms it again
    EXPECT_EQ(c.confirmingRestart(), app.id());
    c.requestRestartAll();
    EXPECT_TRUE(c.confirmingRestartAll());
    EXPECT_FALSE(c.confirmingRestart());
    c.requestRestart(session);
    EXPECT_FALSE(c.confirmingRestartAll());
    EXPECT_FALSE(c.restartController().confirmingRestartAll());
}

TEST_F(CompanionRestartsTest, ControllerStateIsMirroredAndScansGoThroughIt) {
    Companion& c = *companion;
    RestartController& r = c.restartController();
    r.setRestartNote(QStringLiteral("Could not restart"));
    EXPECT_EQ(c.restartNote(), QStringLiteral("Could not restart"));
    EXPECT_TRUE(wasAnnounced(Companion::Field::restartNote));

    // The start-up scan ran through the controller, with the model's scanner.
    EXPECT_TRUE(waitUntil([&] { return *scans >= 1 && !c.scanning(); }));
    EXPECT_TRUE(r.restartSignals().has_value());
    EXPECT_EQ(c.restartSignals(), r.restartSignals());
    EXPECT_TRUE(c.restartableSessions().empty());
}

} // namespace

/*
 * Drives RestartController through scans, two-click confirmation, queued restarts, refused
 * terminals, desktop apps and previews, with the machine replaced by the fixture's fakes.
 * services() hands the controller callbacks that read what a test has set, such as scanned, access
 * and handOffs, and append each request to a list, so a test can check both what was asked for and
 * in which order. Confirmation and polling times run on a FakeScheduler and move when a test calls
 * advance(), while waitUntil covers work that finishes on its own. A scan has to end before the
 * fixture goes, because its callback reads the fixture's members.
 */
#include "sessions/RestartController.h"

#include "sessions/SampleRestarts.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <coroutine>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using TerminalControl::Access;

namespace {

class RecordingPasteboard : public Pasteboard {
public:
    void setText(const QString& text) override { texts << text; }
    QStringList texts;
};

// Models apps that obey at once: a quit request takes the running ones off the list, so isRunning
// is false straight afterwards. Names that were not running are left out of the answer and of
// quitAsked. Reopening is recorded but does not put the name back in running.
class FakeDesktopApps : public DesktopApps {
public:
    QStringList running, quitAsked, reopened;
    QStringList requestQuit(const QStringList& names) override {
        QStringList asked;
        for (const QString& n : names)
            if (running.contains(n))
                asked << n;
        quitAsked += asked;
        for (const QString& n : asked)
            running.removeAll(n);
        return asked;
    }
    bool isRunning(const QString& name) override { return running.contains(name); }
    QCoro::Task<bool> reopen(QString name) override {
        reopened << name;
        co_return true;
    }
};

// Resumes when the fake scheduler fires.
struct Sleep {
    Scheduler* scheduler;
    std::chrono::milliseconds duration;
    // Suspends whatever the duration, so even a zero pause would need the scheduler to move before
    // the coroutine went on.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        scheduler->after(duration, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

// The pid also makes the tty and the resume id, so sessions with different pids do not collide.
// The start at 1000 lies before the changes that the tests record at 2000, which is what makes
// these sessions need a restart.
AgentSession tmuxSession(qint32 pid, const QString& harness = "claude-code") {
    AgentSession s;
    s.harness = harness;
    s.pid = pid;
    s.started = 1000;
    s.tty = "/dev/pts/" + QString::number(pid);
    s.terminal = "tmux";
    s.tmux = "/usr/bin/tmux";
    s.busy = false;
    s.resume = AgentSession::Resume::session("s" + QString::number(pid));
    return s;
}

// Without tmux the session is reached through the terminal app itself, so a restart has to ask
// whether that app may be controlled.
AgentSession itermSession(qint32 pid) {
    AgentSession s = tmuxSession(pid);
    s.tmux.reset();
    s.terminal = "iTerm2";
    s.terminalBundle = "/Applications/iTerm.app";
    return s;
}

class RestartControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        controller = std::make_unique<RestartController>(services());
        QObject::connect(controller.get(), &RestartController::changed,
                         [this](RestartController::Field f) { fields.push_back(f); });
    }

    // This fixture's fakes of the machine.
    RestartController::Services services() {
        // The callbacks capture the fixture and the scheduler is passed by address, so a
        // controller built from these services must not outlive the test.
        RestartController::Services s;
        s.harnessEnvironment = []() -> QCoro::Task<Environment> {
            co_return Environment{};
        };
        s.scan = [this](const QString&, const Environment&) {
            return scanned;
        };
        s.runningApps = [] {
            return std::vector<RunningApp>{};
        };
        s.restart = [this](AgentSession session,
                           Environment) -> QCoro::Task<std::optional<RestartHandOff>> {
            restarted << session.id();
            // The pause is skipped at zero, so tests that leave restartTakes alone need no
            // advance() for a restart to finish.
            if (restartTakes.count() > 0) {
                Sleep pause{&scheduler, restartTakes};
                co_await pause;
            }
            // Recorded apart from the start, so a test can tell a restart that is under way from
            // one that is over.
            finished << session.id();
            // A session without an entry in handOffs counts as restarted with nothing left for the
            // user to do.
            const auto found = handOffs.find(session.id());
            if (found == handOffs.end())
                co_return std::nullopt;
            co_return std::optional<RestartHandOff>(found->second); // a copy: the map keeps it
        };
        s.check = [this](QString id, bool ask) -> QCoro::Task<Access> {
            // A trailing question mark marks a check that may prompt the user. A silent check and
            // a prompt for the same app therefore differ in the list.
            checks << (id + (ask ? "?" : ""));
            if (ask) {
                // The note is read while the prompt is open, because by the time the restart ends
                // it may have changed.
                noteWhileAsking = controller->restartNote();
                co_return promptAnswer;
            }
            co_return access;
        };
        s.connectionUpdate = [this](const QString& h, double at) {
            notices.emplace_back(h, at);
        };
        s.post = [this](const QString& t, const QString& b) {
            posts << t + "|" + b;
        };
        s.pasteboard = pasteboard;
        s.desktopApps = apps;
        s.home = home;
        s.ledgerDirectory = home + "/state";
        s.clock = &scheduler.clock();
        s.scheduler = &scheduler;
        return s;
    }

    // The scans a restart starts use this fixture's fakes on a blocking thread.
    void TearDown() override {
        waitUntil([&] { return !controller->scanningSessions(); });
    }

    void scan() {
        controller->scanSessions();
        ASSERT_TRUE(waitUntil([&] { return !controller->scanningSessions(); }));
    }
    int count(RestartController::Field f) const {
        return int(std::count(fields.begin(), fields.end(), f));
    }
    // Waits for the scan as well as the restarts, since a restart starts scans of its own. The
    // outcome is not asserted here, so running out of time shows up in the expectations that
    // follow.
    void settle() {
        waitUntil(
            [&] {
                return controller->restartingSessions().empty() && !controller->scanningSessions();
            },
            2000ms);
    }

    QString home;
    FakeScheduler scheduler;
    std::vector<AgentSession> scanned;
    std::map<QString, RestartHandOff> handOffs;
    std::chrono::milliseconds restartTakes{0};
    QStringList restarted, finished, checks, posts;
    Access access = Access::allowed, promptAnswer = Access::allowed;
    std::optional<QString> noteWhileAsking;
    std::vector<std::pair<QString, double>> notices;
    std::shared_ptr<RecordingPasteboard> pasteboard = std::make_shared<RecordingPasteboard>();
    std::shared_ptr<FakeDesktopApps> apps = std::make_shared<FakeDesktopApps>();
    std::vector<RestartController::Field> fields;
    // Declared last and so destroyed first, while the lists, fakes and scheduler that its
    // callbacks use still exist.
    std::unique_ptr<RestartController> controller;
};

TEST_F(RestartControllerTest, ScanPublishesRowsOnlyWhenTheyChangeAndAnnouncesCliChanges) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(2000, QTimeZone::utc());
    // The change at 2000 is later than both starts at 1000, but it names claude-code alone, so the
    // codex session gets no row.
    SettingsChanges::record({"claude-code"}, SettingsChange::of(SettingsChange::Kind::turnedOff), t,
                            t, {}, {}, {}, home + "/state");
    scanned = {tmuxSession(10), tmuxSession(11, "codex")};
    scan();
    ASSERT_EQ(controller->restartSessions().size(), 1u);
    EXPECT_EQ(controller->restartSessions()[0].pid, 10);
    EXPECT_TRUE(controller->settingsChanges().harnesses.count("claude-code"));
    scan();
    // The second scan finds the same row, so the rows are signalled once in total, while the
    // settings changes are signalled by both scans.
    EXPECT_EQ(count(RestartController::Field::restartSessions), 1);
    EXPECT_EQ(count(RestartController::Field::settingsChanges), 2);
    EXPECT_TRUE(controller->scanIsDue(false)); // rows are listed
    // A recorded change lists a row without sending a notice. The notice below needs the CLI's own
    // signal file.
    EXPECT_TRUE(notices.empty());

    // A CLI signal later than the session's start is announced.
    const QString signalFolder = home + "/.config/pelm/restart-required";
    QDir().mkpath(signalFolder);
    QFile f(signalFolder + "/claude-code.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"({"version":1,"restart_required_at":1500})");
    // Closing flushes the buffered JSON, so the next scan reads the whole file.
    f.close();
    // With the variable unset, the configuration folder falls back to .config under the home
    // folder, where the signal was just written.
    TestEnvironment::setEnv("XDG_CONFIG_HOME", std::nullopt);
    scan();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (std::pair<QString, double>{"claude-code", 1500}));
}

TEST_F(RestartControllerTest, OldNoteGoesAtTheFirstScanAfterFiveMinutesWithNothingLeft) {
    controller->setRestartNote("done");
    scheduler.advance(299s);
    // At 299 s the note is still inside its five minutes and this scan keeps it. Two more seconds
    // make 301, and the next scan, which again lists no rows, drops it.
    scan();
    EXPECT_EQ(controller->restartNote(), QString("done"));
    scheduler.advance(2s);
    scan();
    EXPECT_FALSE(controller->restartNote());
}

TEST_F(RestartControllerTest, TwoClicksWithinFiveSecondsRestart) {
    const AgentSession a = tmuxSession(10), b = tmuxSession(11);
    controller->requestRestart(a);
    EXPECT_EQ(controller->confirmingRestart(), a.id());
    // Six seconds is past the five that a first click lasts, so the next click on this row arms it
    // again instead of restarting it.
    scheduler.advance(6s);
    EXPECT_FALSE(controller->confirmingRestart());
    controller->requestRestart(a);
    // A click on another row moves the confirmation there. It does not count as the second click
    // for the first row.
    controller->requestRestart(b);
    EXPECT_EQ(controller->confirmingRestart(), b.id());
    scheduler.advance(4s);
    EXPECT_TRUE(restarted.isEmpty());
    // This comes four seconds after the first click on b, so it confirms. The earlier click on a
    // restarts nothing.
    controller->requestRestart(b);
    settle();
    EXPECT_EQ(restarted, QStringList{b.id()});
    EXPECT_FALSE(controller->confirmingRestart());

    // The lapse compares the id alone: an earlier arming of the same row ends a later one.
    controller->requestRestart(a);
    scheduler.advance(1s);
    controller->requestRestart(b);
    scheduler.advance(1s);
    controller->requestRestart(a);
    // Counting from the first of these clicks, a is armed at 0 s, b at 1 s and a again at 2 s. At
    // 5 s the lapse of the first click finds a armed and ends it, although that arming is just 3 s
    // old.
    scheduler.advance(3s);
    EXPECT_FALSE(controller->confirmingRestart());
    EXPECT_EQ(restarted, QStringList{b.id()});
}

TEST_F(RestartControllerTest, RestartAllArmingBelongsToItsLatestClick) {
    scanned = {tmuxSession(10)};
    SettingsChanges::record({"claude-code"}, SettingsChange::of(SettingsChange::Kind::setUp),
                            QDateTime::fromSecsSinceEpoch(2000),
                            QDateTime::fromSecsSinceEpoch(2000), {}, {}, {}, home + "/state");
    scan();
    controller->requestRestartAll();
    scheduler.advance(2s);
    // A click on a single row takes back the pending "Restart all", even when that row is not
    // among the listed ones.
    controller->requestRestart(tmuxSession(99));
    EXPECT_FALSE(controller->confirmingRestartAll());
    scheduler.advance(2s);
    controller->requestRestartAll();
    scheduler.advance(1500ms); // 5.5 s after the first arming
    // The first arming was at 0 s and the second at 4 s. The lapse due at 5 s belongs to the first
    // and must leave the second alone, unlike the lapse of a single row.
    EXPECT_TRUE(controller->confirmingRestartAll());
    controller->requestRestartAll();
    settle();
    // The listed session alone is restarted. The row clicked in between was armed once and never
    // confirmed.
    EXPECT_EQ(restarted, QStringList{tmuxSession(10).id()});
    controller->requestRestartAll();
    scheduler.advance(5s);
    EXPECT_FALSE(controller->confirmingRestartAll());
}

TEST_F(RestartControllerTest, RestartsRunOneAfterAnotherAndADuplicateIsIgnored) {
    restartTakes = 1000ms;
    const AgentSession a = tmuxSession(10), b = tmuxSession(11);
    controller->restartSession(a);
    controller->restartSession(b);
    controller->restartSession(a);
    // The first restart is now held in its one-second pause, which gives the test a fixed point at
    // which to look at the queue.
    ASSERT_TRUE(waitUntil([&] { return restarted.size() == 1; }));
    // Both ids are listed from the moment they are asked for, although b is still waiting for its
    // turn.
    EXPECT_EQ(controller->restartingSessions(), (std::set<QString>{a.id(), b.id()}));
    scheduler.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return restarted.size() == 2; }));
    // When b starts, a has already finished, so the two did not overlap.
    EXPECT_EQ(finished, QStringList{a.id()});
    scheduler.advance(1s);
    settle();
    // Two starts for three calls: the second request for a came while a was still listed and added
    // nothing.
    EXPECT_EQ(restarted, (QStringList{a.id(), b.id()}));
}

TEST_F(RestartControllerTest, HandOffBecomesTheNoteAndThePasteboard) {
    AgentSession a = itermSession(10);
    a.terminalBundle = "/usr/bin/code";
    a.terminal = "Visual Studio Code";
    handOffs.emplace(a.id(), RestartHandOff(a, "Claude Code quit.", true, true));
    controller->restartSession(a);
    settle();
    // The controller adds the sentence about the copied command to the note. The posted notice
    // carries the hand-off's own text without it.
    EXPECT_EQ(controller->restartNote(),
              QString("Claude Code quit. Its resume command is copied."));
    EXPECT_EQ(pasteboard->texts, QStringList{a.resumeCommand()});
    EXPECT_EQ(posts, QStringList{"Claude Code quit|Claude Code quit."});

    AgentSession b = tmuxSession(11);
    // With false as the third argument there is nothing to paste, so the note stands alone and the
    // pasteboard keeps its one earlier text.
    handOffs.emplace(b.id(), RestartHandOff(b, "Busy.", false));
    controller->restartSession(b);
    settle();
    EXPECT_EQ(controller->restartNote(), QString("Busy."));
    EXPECT_EQ(pasteboard->texts.size(), 1);
}

TEST_F(RestartControllerTest, RefusedTerminalIsCheckedOnceNamedOnceAndWatched) {
    access = Access::denied;
    AgentSession a = itermSession(10), b = itermSession(11);
    b.terminal.reset();
    scanned = {a, b};
    SettingsChanges::record({"claude-code"}, SettingsChange::of(SettingsChange::Kind::setUp),
                            QDateTime::fromSecsSinceEpoch(2000),
                            QDateTime::fromSecsSinceEpoch(2000), {}, {}, {}, home + "/state");
    scan();
    ASSERT_EQ(controller->restartSessions().size(), 2u);
    controller->requestRestartAll();
    controller->requestRestartAll();
    // b has no terminal name but the same terminal app: one entry, named after the first.
    ASSERT_TRUE(waitUntil([&] { return controller->refusedTerminal().has_value(); }));
    // One silent check answers for both sessions because they share a terminal app. A denial is
    // already an answer, so no prompt follows it.
    EXPECT_EQ(checks, QStringList{"com.googlecode.iterm2"});
    EXPECT_TRUE(restarted.isEmpty());
    // Refused sessions leave the restarting set at once. The refusal remembers their ids, so the
    // watch can take them up later.
    EXPECT_TRUE(controller->restartingSessions().empty());
    EXPECT_EQ(controller->refusedTerminal()->sessions, (std::set<QString>{a.id(), b.id()}));
    EXPECT_EQ(controller->restartNote(),
              QString("Pelm Corvane isn't allowed to control iTerm2, so nothing in it was quit. "
                      "In Settings, open Pelm Corvane and turn on iTerm2."));
    EXPECT_TRUE(controller->isWatchingRefusal());

    // The watch polls without asking and restarts both once allowed.
    scheduler.advance(2s);
    // Access is still denied at this poll, so the check is repeated and nothing is restarted.
    ASSERT_TRUE(waitUntil([&] { return checks.size() == 2; }));
    EXPECT_TRUE(restarted.isEmpty());
    access = Access::allowed;
    scheduler.advance(2s);
    // Both sessions restart without another click once a poll finds access allowed, and the
    // refusal is then cleared.
    ASSERT_TRUE(waitUntil([&] { return restarted.size() == 2; }));
    settle();
    EXPECT_FALSE(controller->refusedTerminal());
}

TEST_F(RestartControllerTest, AnUnansweredCheckAsksAgainWithoutANote) {
    access = Access::unanswered;
    promptAnswer = Access::unanswered; // still unanswered counts as allowed
    AgentSession a = itermSession(10);
    a.terminal.reset();
    controller->restartSession(a);
    settle();
    // An empty note would also be seen if no prompt had been opened. The list of checks below is
    // what proves that one was.
    EXPECT_EQ(noteWhileAsking, std::nullopt);
    // The silent check comes first, and its lack of an answer leads to a second one that asks.
    EXPECT_EQ(checks, (QStringList{"com.googlecode.iterm2", "com.googlecode.iterm2?"}));
    EXPECT_EQ(restarted, QStringList{a.id()});
    EXPECT_FALSE(controller->restartNote());
}

TEST_F(RestartControllerTest, RestartAllSumsTheOutcomesUp) {
    const AgentSession a = tmuxSession(10), b = tmuxSession(11), c = tmuxSession(12);
    // The two hand-offs differ in the last argument: b leaves a command to paste and c does not.
    // Session a has no entry and is the one restart counted.
    handOffs.emplace(b.id(), RestartHandOff(b, "B needs you."));
    handOffs.emplace(c.id(), RestartHandOff(c, "C is working.", false));
    scanned = {a, b, c};
    SettingsChanges::record({"claude-code"}, SettingsChange::of(SettingsChange::Kind::setUp),
                            QDateTime::fromSecsSinceEpoch(2000),
                            QDateTime::fromSecsSinceEpoch(2000), {}, {}, {}, home + "/state");
    scan();
    controller->requestRestartAll();
    controller->requestRestartAll();
    settle();
    EXPECT_EQ(
        controller->restartNote(),
        QString("Restarted 1 of 3. B needs you. Its resume command is copied. C is working."));
    EXPECT_EQ(pasteboard->texts, QStringList{b.resumeCommand()});

    handOffs.emplace(a.id(), RestartHandOff(a, "A needs you."));
    // Now a and b hand over and c goes through, so the count is again 1 of 3. The scan keeps
    // returning the same sessions, which is why the rows are still there to restart.
    handOffs.erase(c.id());
    controller->requestRestartAll();
    controller->requestRestartAll();
    settle();
    EXPECT_EQ(controller->restartNote(),
              QString("Restarted 1 of 3. A needs you. B needs you. Their resume commands are "
                      "copied, one per line."));
    // The commands are joined in the order of the rows, a before b, with a line break between
    // them.
    EXPECT_EQ(pasteboard->texts.last(), a.resumeCommand() + "\n" + b.resumeCommand());
}

TEST_F(RestartControllerTest, DesktopAppIsQuitAndReopenedOnlyWhenRunning) {
    const DesktopAppRestart codex{"Codex", "codex", QDateTime::fromSecsSinceEpoch(1)};
    controller->restartApp(codex);
    ASSERT_TRUE(waitUntil([&] { return controller->restartingSessions().empty(); }));
    // An app that is not running is not opened either: a restart must not start something the user
    // had closed.
    EXPECT_TRUE(apps->quitAsked.isEmpty());
    EXPECT_TRUE(apps->reopened.isEmpty());

    apps->running = {"Codex"};
    controller->restartApp(codex);
    ASSERT_TRUE(waitUntil([&] { return controller->restartingSessions().empty(); }));
    EXPECT_EQ(apps->quitAsked, QStringList{"Codex"});
    // The fake stops running as soon as it is asked to quit, so the reopening follows without any
    // time passing, and success leaves no note.
    EXPECT_EQ(apps->reopened, QStringList{"Codex"});
    EXPECT_FALSE(controller->restartNote());
}

// The preview's sample is shown as given, and nothing in it is scanned or restarted; the machine's
// controller takes no sample.
TEST_F(RestartControllerTest, OnlyASampleIsShownAndNothingInItIsScannedOrRestarted) {
    const AgentSession session = tmuxSession(10);
    const DesktopAppRestart codex{"Codex", "codex", QDateTime::fromSecsSinceEpoch(1)};
    controller->showPreview({session}, {codex}, {});
    // This controller was built without a source, so it ignores the sample it is given.
    EXPECT_TRUE(controller->restartSessions().empty());
    EXPECT_TRUE(controller->restartApps().empty());

    RestartController::Services s = services();
    s.source = std::make_shared<SampleRestarts>();
    RestartController sample(s);
    // The fakes hold a session and a running app, so a scan or restart that did reach them would
    // leave a trace in the lists.
    scanned = {session};
    apps->running = {"Codex"};
    sample.showPreview({session}, {codex}, {});
    sample.scanSessions();
    EXPECT_FALSE(sample.scanningSessions());
    sample.requestRestart(session);
    sample.requestRestart(session);
    sample.requestRestartAll();
    sample.requestRestartAll();
    sample.restartApp(codex);
    // Lets queued events run first, so work that was put off rather than refused would show in the
    // checks below.
    QCoreApplication::processEvents();
    EXPECT_EQ(sample.restartSessions(), std::vector<AgentSession>{session});
    EXPECT_EQ(sample.restartApps().size(), 1u);
    EXPECT_TRUE(sample.restartingSessions().empty());
    EXPECT_TRUE(restarted.isEmpty());
    EXPECT_TRUE(apps->quitAsked.isEmpty());
}

// The banner and the status item count the same rows: a session in a terminal the app cannot type
// into waits too, though "Restart all" leaves it to the user.
TEST_F(RestartControllerTest, EveryRowWaitingCountsOnceWhateverRestartAllTakes) {
    AgentSession inXterm = tmuxSession(12);
    // Without tmux and in a plain xterm, this session has no way for the app to type a resume
    // command.
    inXterm.tmux.reset();
    inXterm.terminal = "xterm";
    inXterm.terminalBundle = "/usr/bin/xterm";
    RestartController::Services s = services();
    s.source = std::make_shared<SampleRestarts>();
    RestartController sample(s);
    sample.showPreview({tmuxSession(10), tmuxSession(11), inXterm},
                       {{"Codex", "codex", QDateTime::fromSecsSinceEpoch(1)}}, {});
    // Three sessions and one app make four rows waiting. "Restart all" would take the two in tmux.
    EXPECT_EQ(sample.needingRestart(), 4);
    EXPECT_EQ(sample.restartableSessions().size(), 2u);
}

} // namespace

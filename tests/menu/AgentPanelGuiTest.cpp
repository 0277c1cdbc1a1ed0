#include "cli/AppFiles.h"
#include "companion/Account.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/RefreshLoop.h"
#include "menu/agents/CleanHarnessRowValue.h"
#include "menu/agents/HarnessIconPulse.h"
#include "platform/ChildProcess.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/RestartController.h"
#include "sessions/SettingsChanges.h"
#include "support/QuickInput.h"
#include "support/StandInLog.h"
#include "support/StandInServices.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

// The agent rows over the real model and the stand-in CLI, clicked in a window: a switch runs
// the setup engine, and a settings change recorded after a Claude Code session started in a
// tmux pane lists that session under the agent's row, where two clicks on its link quit the
// agent and resume its conversation in the same pane.

namespace {

int run(const QStringList& argv) {
    QProcess process;
    process.start(argv.front(), argv.mid(1));
    process.waitForFinished(10000);
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QStringList lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Repeaters' rows hang in the visual tree only.
QQuickItem* find(QQuickItem* root, const QString& name) {
    return QuickInput::find(root, [&](QQuickItem* item) {
        return item != root && item->objectName() == name && item->isVisible();
    });
}

const Harness* rowOf(const Companion& model, const QString& id) {
    for (const Harness& row : model.harnessActions().harnesses())
        if (row.harness == id)
            return &row;
    return nullptr;
}

class AgentPanelGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = TestEnvironment::home();
        TestEnvironment::setEnv("PELM_STANDIN_HOME", (home + "/standin").toStdString());
        TestEnvironment::setEnv("PELM_STANDIN_NO_AGENT_FILES", "1");
    }
    void TearDown() override {
        object.reset();
        if (companion) {
            companion->shutdown();
            waitUntil([&] {
                return !companion->refreshLoop().refreshing() &&
                       !companion->harnessActions().busy();
            });
        }
    }

    // The model, signed in through the stand-in.
    Companion& connected() {
        const CompanionServices services = standInServicesWithOwnAgents(home);
        companion = std::make_unique<Companion>(LaunchOptions{}, services);
        EXPECT_TRUE(waitUntil(
            [&] {
                return companion->account().connected() &&
                       !companion->harnessActions().harnesses().empty();
            },
            std::chrono::seconds(30)));
        return *companion;
    }

    // One agent's group of the panel (its row, restart rows and update row) in a window.
    QQuickItem* show(const QString& harness) {
        component = std::make_unique<QQmlComponent>(
            &engine,
            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/HarnessRowGroup.qml")));
        EXPECT_TRUE(component->isReady()) << component->errorString().toStdString();
        if (!component->isReady())
            return nullptr;
        object.reset(component->createWithInitialProperties(
            {{"companion", QVariant::fromValue(static_cast<QObject*>(companion.get()))},
             {"harness", harness}}));
        auto* group = qobject_cast<QQuickItem*>(object.get());
        EXPECT_TRUE(group) << component->errorString().toStdString();
        if (!group)
            return nullptr;
        group->setParentItem(window.contentItem());
        group->setWidth(278);
        window.resize(300, 200);
        window.show();
        return group;
    }

    QString home;
    std::unique_ptr<Companion> companion;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQmlComponent> component;
    std::unique_ptr<QObject> object;
};

} // namespace

TEST_F(AgentPanelGuiTest, ClickingTheTileAndItsCheckSwitchesTheAgentThroughTheCli) {
    Companion& c = connected();
    ASSERT_TRUE(rowOf(c, "pi"));
    ASSERT_FALSE(rowOf(c, "pi")->connected);
    QQuickItem* group = show("pi");
    ASSERT_TRUE(group);
    auto* row = group->findChild<QQuickItem*>(QStringLiteral("agentRow"));
    ASSERT_TRUE(row);
    auto* rules = row->property("model").value<QObject*>();
    ASSERT_TRUE(rules);
    const auto view = [&] {
        return rules->property("view").value<CleanHarnessRowValue>();
    };
    ASSERT_TRUE(waitUntil([&] { return !view().name.isEmpty(); }));

    // Without a pointer, keyboard focus on the tile opens the detail card.
    auto* tile = row->findChild<QQuickItem*>(QStringLiteral("tile"));
    const auto detailShown = [&] {
        return rules->property("detailShown").toBool();
    };
    tile->forceActiveFocus();
    EXPECT_TRUE(waitUntil(detailShown));

    // Armed, the row asks and its card goes.
    QuickInput::click(tile);
    ASSERT_TRUE(waitUntil([&] { return view().question == "Enable Corvane?"; }));
    EXPECT_FALSE(detailShown());
    EXPECT_EQ(c.harnessActions().confirmingHarness(), QStringLiteral("pi"));
    QuickInput::click(row->findChild<QQuickItem*>(QStringLiteral("confirm")));
    ASSERT_TRUE(waitUntil([&] { return view().wishText == "Enabling…"; }));
    EXPECT_FALSE(c.harnessActions().confirmingHarness());
    // The row is on a shown window, so its tile beats while the switch runs.
    auto* pulse = qobject_cast<HarnessIconPulse*>(rules->property("pulse").value<QObject*>());
    ASSERT_TRUE(pulse);
    EXPECT_TRUE(pulse->beating());

    ASSERT_TRUE(waitUntil(
        [&] {
            return c.harnessActions().pendingHarnessChanges().empty() && !c.harnessActions().busy();
        },
        std::chrono::seconds(20)));
    ASSERT_TRUE(rowOf(c, "pi"));
    EXPECT_TRUE(rowOf(c, "pi")->connected);
    EXPECT_TRUE(waitUntil([&] { return view().connected; }));
    int connects = 0;
    for (const Json& record : StandInLog::records(home + "/standin")) {
        QStringList words;
        if (const Json* argv = record.find("argv"))
            for (const Json& word : argv->toArray())
                words.append(word.toQString());
        connects += record.find("event")->toString() == "start" && words.contains("configure") &&
                    words.contains("connect");
    }
    EXPECT_EQ(connects, 1);

    // A closed window takes the row off the screen.
    window.hide();
    EXPECT_TRUE(waitUntil([&] { return !rules->property("shownOnScreen").toBool(); }));
}

TEST_F(AgentPanelGuiTest, LedgerChangeListsTheSessionAndTwoClicksResumeItInItsPane) {
    const QString log = home + "/agent.log";
    TestEnvironment::setEnv("AGENT_FAKE_LOG", log.toStdString());
    TestEnvironment::setEnv("AGENT_FAKE_CLAUDE_DIR", (home + "/.claude").toStdString());
    QDir().mkpath(home + "/.claude/projects/p");
    QFile(home + "/.claude/projects/p/abc.jsonl").open(QIODevice::WriteOnly);
    // A copy, not a link: the process table names the copy.
    QDir().mkpath(home + "/bin");
    const QString claude = home + "/bin/claude";
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("agent-fake"), claude));
    QFile::setPermissions(claude, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString socket = "panel-restart-" + QString::number(::getpid());
    ASSERT_EQ(run({"/usr/bin/tmux", "-L", socket, "-f", "/dev/null", "new-session", "-d", "-x",
                   "80", "-y", "24", "--", claude, "--session-id", "abc"}),
              0);
    struct KillServer {
        QString socket;
        ~KillServer() { run({"/usr/bin/tmux", "-L", socket, "kill-server"}); }
    } server{socket};
    ASSERT_TRUE(waitUntil([&] { return lines(log).size() == 1; }));

    Companion& c = connected();

    // The settings change after the session started (as the process table dates it), and
    // while it waits at its prompt (ours is the copy in this test's home).
    std::optional<AgentSession> ours;
    ASSERT_TRUE(waitUntil([&] {
        for (const AgentSession& s : AgentSessionScanner::scan(home, {{"HOME", home}}, true))
            if (s.resume == AgentSession::Resume::session("abc") && s.busy == false &&
                AgentSessionScanner::executable(s.pid).value_or("").startsWith(home))
                ours = s;
        return ours.has_value();
    }));
    ASSERT_TRUE(
        waitUntil([&] { return QDateTime::currentMSecsSinceEpoch() / 1000.0 > ours->started; }));
    const QDateTime changed = QDateTime::currentDateTimeUtc();
    SettingsChanges::record({"claude-code"}, SettingsChange::of(SettingsChange::Kind::turnedOff),
                            changed, changed, {}, {}, {},
                            AppFiles::directory(home, ChildProcess::currentEnvironment()));
    const auto listed = [&] {
        for (const AgentSession& s : c.restarts().restartSessions())
            if (s.id() == ours->id())
                return true;
        return false;
    };
    c.restarts().scanSessions();
    ASSERT_TRUE(waitUntil(listed, std::chrono::seconds(20)));

    QQuickItem* group = show("claude-code");
    ASSERT_TRUE(group);
    // Our session's row, and the restart link in it.
    const auto ourLink = [&]() -> QQuickItem* {
        QQuickItem* found = nullptr;
        const std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            for (QQuickItem* child : item->childItems()) {
                if (!found && child->property("session").toString() == ours->id())
                    found = find(child, QStringLiteral("restartLink"));
                walk(child);
            }
        };
        walk(group);
        return found;
    };
    ASSERT_TRUE(waitUntil([&] { return ourLink() != nullptr; }));
    EXPECT_EQ(ourLink()->property("title").toString(), "Restart");

    QuickInput::click(ourLink());
    ASSERT_TRUE(
        waitUntil([&] { return ourLink()->property("title").toString() == "Confirm restart"; }));
    EXPECT_EQ(lines(log).size(), 1); // one click only arms it
    QuickInput::click(ourLink());

    ASSERT_TRUE(waitUntil([&] { return lines(log).size() >= 2; }, std::chrono::seconds(30)))
        << lines(log).join('|').toStdString();
    EXPECT_EQ(lines(log)[1], "--resume abc");
    // Resumed in the first pane, which still holds the agent.
    QProcess pane;
    pane.start("/usr/bin/tmux",
               {"-L", socket, "display-message", "-p", "-t", "%0", "#{pane_dead}"});
    pane.waitForFinished(5000);
    EXPECT_EQ(pane.readAllStandardOutput().trimmed(), "0");
    // Its row goes once the restarted session is seen.
    EXPECT_TRUE(waitUntil([&] { return !listed(); }, std::chrono::seconds(20)));
}

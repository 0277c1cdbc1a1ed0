#include "CommandBarTestKit.h"
#include "commandbar/CommandBarModel.h"
#include "commandbar/SharedChats.h"
#include "deepsearch/bridge/ScriptedBridgeSetup.h"
#include "share/SlackShare.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = SendDraft::Phase::Kind;

namespace {

struct Run {
    // Stays -1 until run() fills in the exit code of a finished process.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Bo's machine: his own home, on the same stand-in Slack workspace, used from the command line.
struct OtherHome {
    QString home = TestEnvironment::home() + "/bo";
    QProcessEnvironment environment;

    OtherHome() {
        QDir().mkpath(home);
        // The environment is built up from nothing, not copied from this process, so the home and
        // data folders of the first user can't leak into Bo's commands.
        environment.insert("HOME", home);
        environment.insert("PATH", "/usr/bin:/bin");
        environment.insert("TZ", "UTC");
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_RUNTIME_DIR", home + "/run");
        // The same folder the test sets for Dana; only the user id differs between the two sides.
        environment.insert("PELM_STANDIN_SLACK", TestEnvironment::home() + "/slack");
        environment.insert("PELM_STANDIN_SLACK_USER", "U03BO");
    }
    // Blocks this thread until the program ends, for at most 90 seconds, and reads both streams
    // only afterwards.
    Run run(const QString& program, const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(90000));
        return {process.exitCode(), process.readAllStandardOutput(),
                process.readAllStandardError()};
    }
    // Standard output is parsed only after exit status 0. Any other status fails the test with the
    // program's error text and returns a default Json, so the lookups that follow have nothing to
    // find.
    Json share(const QStringList& arguments) const {
        const Run answer = run(CORVANE_APP, QStringList{"--share-tool"} + arguments);
        EXPECT_EQ(answer.status, 0) << answer.err.toStdString();
        return answer.status == 0 ? Json::parse(answer.out.toStdString()) : Json();
    }
};

// Dana sends a session from her command bar; Bo receives it from the command line and sends a
// chat back, which Dana's command bar offers and receives.
TEST(CommandBarShareRoundTrip, AChatGoesToAnotherHomeAndOneComesBack) {
    const QString home = TestEnvironment::home();
    // Set before anything else, because systemEnvironment() below copies the variables as they are
    // at that moment.
    TestEnvironment::setEnv("PELM_STANDIN_SLACK", (home + "/slack").toStdString());
    TestEnvironment::setEnv("PELM_STANDIN_SLACK_USER", "U01DANA");
    TestEnvironment::setEnv("PELM_STANDIN_HOME", (home + "/pelm").toStdString());
    OtherHome bo;
    // Connectors are turned on once for each home, each time with that home's own environment.
    for (const QProcessEnvironment& environment :
         {QProcessEnvironment::systemEnvironment(), bo.environment}) {
        QProcess enable;
        enable.setProcessEnvironment(environment);
        enable.start(TestEnvironment::pelm(), {"--quiet", "--output", "json", "corvane",
                                               "connectors", "enable", "--harness", "claude-code"});
        ASSERT_TRUE(enable.waitForFinished(30000));
        ASSERT_EQ(enable.exitCode(), 0);
    }

    TestIndex sessions;
    // The id in the index, the transcript's file name and the sessionId in its lines are the same,
    // which ties the index row to the file.
    sessions.add({.id = "8c1e4d2a-1f3b-4c5d-9e6f-7a8b9c0d1e2f",
                  .title = "Fix the login page",
                  .cwd = home + "/app"});
    writeTestFile(
        home + "/.claude/projects/-app/8c1e4d2a-1f3b-4c5d-9e6f-7a8b9c0d1e2f.jsonl",
        R"({"type":"user","message":{"content":"Why does the login form fail?"},"cwd":"/x","sessionId":"8c1e4d2a-1f3b-4c5d-9e6f-7a8b9c0d1e2f"})"
        "\n"
        R"({"type":"assistant","message":{"content":"The token expired."},"sessionId":"8c1e4d2a-1f3b-4c5d-9e6f-7a8b9c0d1e2f"})"
        "\n");
    ConnectorBridge bridge(home);
    SlackShare slack(bridge);
    std::vector<std::pair<QString, TelemetryFields>> recorded;
    std::vector<IndexedSession> opened;
    // No fake scheduler is set here, so pauses pass in real time and the waits below allow for
    // that.
    CommandBarModel::Services s;
    s.runningKeys = [] {
        return QSet<QString>();
    };
    s.openSession = [&](const IndexedSession& session, bool, bool) {
        opened.push_back(session);
    };
    s.record = [&](const QString& action, const TelemetryFields& fields, TelemetryLevel) {
        recorded.emplace_back(action, fields);
    };
    s.sendChatKeycap = [] {
        return QStringLiteral(">");
    };
    s.refreshIndex = [](SessionIndex&) {
    };
    s.syncVistrel = [](SessionIndex&, std::function<bool()>) -> QCoro::Task<bool> {
        co_return false;
    };
    s.slack = &slack;
    CommandBarModel model(*sessions.index, false, s);
    int closes = 0;
    model.close = [&] {
        ++closes;
    };
    model.open();
    // Send mode starts from the selected row, so there has to be one first.
    ASSERT_TRUE(waitUntil([&] { return model.selection().has_value(); }));

    // Dana finds Bo in the workspace, writes a note and sends.
    model.sendMode()->enter();
    ASSERT_EQ(model.mode(), CommandBarModel::Mode::Send);
    model.setQuery("bo");
    // Both conditions are needed: the list may be empty while the search still runs, and a
    // finished search may have found nobody.
    ASSERT_TRUE(waitUntil(
        [&] {
            return !model.sendMode()->draft()->looking &&
                   !model.sendMode()->draft()->people.empty();
        },
        30s));
    EXPECT_EQ(model.sendMode()->draft()->people.front().name, "Bo Lindqvist");
    model.sendMode()->choose();
    model.setQuery("have a look");
    model.sendMode()->deliver();
    // Waits for the sending phase to end in whatever way, so a failed delivery shows up in the
    // next check with its text and not as a timeout.
    ASSERT_TRUE(
        waitUntil([&] { return model.sendMode()->draft()->phase.kind != Kind::sending; }, 60s));
    ASSERT_EQ(model.sendMode()->draft()->phase.kind, Kind::sent)
        << model.sendMode()->draft()->phase.text.toStdString();
    ASSERT_TRUE(model.sendMode()->draft()->slackLink);
    // Slack's ids for direct conversations begin with D, so this link leads to the conversation
    // with Bo.
    EXPECT_TRUE(model.sendMode()->draft()->slackLink->toString().startsWith(
        "https://corvane-demo.slack.com/archives/D"));
    // A delivery that succeeds puts its recipient at the front of the saved people.
    EXPECT_EQ(SharedChats::people().front().id, "U03BO");
    EXPECT_EQ(recorded.back().first, "chat_sent");

    // Bo lists and receives it, then sends a chat of his own back to Dana.
    const Json offers = bo.share({"inbox"});
    ASSERT_EQ(offers.size(), 1u);
    EXPECT_EQ(offers.toArray()[0].find("from")->toString(), "Dana Reyes");
    // The file id from the listing is what receive takes; its answer names the session that was
    // made from it in Bo's home.
    const Json received = bo.share({"receive", offers.toArray()[0].find("file")->toQString()});
    const QString boSession = received.find("session")->toQString();
    {
        // The send command wants the session's ref number, which the receive answer isn't asked
        // for here, so Bo's index is opened in this process to look it up.
        SessionIndex index(bo.home + "/.local/share/Pelm/Corvane/sessions.db");
        // Captured by value, so the listing function has its own copy wherever the refresh runs
        // it.
        const QString folder = bo.home;
        index.refresh([folder] { return SessionSources::all(folder, Environment{}); });
        index.waitForRefresh();
        // Index keys are the harness, a colon and the session id. The session found is the one Bo
        // just received, and it is what he sends back.
        const auto session = index.session("claude-code:" + boSession);
        ASSERT_TRUE(session);
        bo.share({"send", QString::number(session->ref), "U01DANA", "back", "to", "you"});
    }

    // Dana's bar offers Bo's chat and receives it when its row is opened.
    model.sendMode()->leave();
    model.refreshOffers(true);
    ASSERT_TRUE(waitUntil([&] { return !model.receiving()->offers().empty(); }, 30s));
    const SharedChatOffer offer = model.receiving()->offers().front();
    EXPECT_EQ(offer.sender, "Bo Lindqvist");
    EXPECT_EQ(offer.harness, "claude-code");
    // The offer can be known before the rows are rebuilt, so the row itself is awaited, and it has
    // to be the first one.
    ASSERT_TRUE(waitUntil([&] {
        const auto& rows = model.rows();
        return !rows.empty() && rows.front().id() == "shared:" + offer.fileID;
    }));
    model.select("shared:" + offer.fileID);
    model.resume();
    // The notice is there as soon as resume() returns; the session opens only after the download,
    // hence the long wait.
    EXPECT_TRUE(model.notice()->startsWith("Fetching \u201c"));
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }, 60s))
        << model.notice().value_or("").toStdString();
    EXPECT_EQ(opened.front().title, offer.title);
    // The received chat gets a working folder under Dana's home, not the one it had on the
    // sender's side.
    EXPECT_TRUE(opened.front().cwd->startsWith(home + "/"));
    // The project folder is named after the working folder with each slash turned into a dash:
    // /a/b becomes -a-b.
    EXPECT_TRUE(QFile::exists(home + "/.claude/projects/" +
                              QString(*opened.front().cwd).replace('/', '-') + "/" +
                              opened.front().sessionID + ".jsonl"));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(model.notice());
    EXPECT_TRUE(model.receiving()->offers().empty());
    // Two records are kept by file id: that the offer was taken up, and which session key it
    // became.
    EXPECT_EQ(SharedChats::continued(), QStringList{offer.fileID});
    EXPECT_EQ(SharedChats::sessions().at(offer.fileID), opened.front().key);
    EXPECT_EQ(recorded.back().first, "chat_received");
    EXPECT_EQ(recorded.back().second.at("outcome"), TelemetryValue(QStringLiteral("ok")));

    // Asked again, Slack still lists it, but a chat received once is not offered again.
    model.refreshOffers(true);
    QCoreApplication::processEvents();
    // An empty list alone could also mean that no answer has come yet, so the check waits for the
    // model to be idle.
    EXPECT_TRUE(waitUntil([&] { return model.idle(); }));
    EXPECT_TRUE(model.receiving()->offers().empty());
}

} // namespace

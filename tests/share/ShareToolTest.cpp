#include "ShareTestKit.h"
#include "index/SessionIndex.h"
#include "platform/Json.h"
#include "support/ProcessProbe.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>

using namespace ShareTestKit;

namespace {

struct Outcome {
    int status = -1;
    QByteArray out;
    QByteArray err;
    // Parses stdout alone, so it suits runs that succeeded; the failing ones tested here leave
    // stdout empty.
    Json json() const { return Json::parse(out.toStdString()); }
};

// One person's machine with the application and the stand-in CLI, on a Slack workspace that
// the test's machines share.
struct Machine {
    QString home;
    // Starts empty instead of as a copy of the test process's environment, so a child gets only
    // the variables the constructor inserts.
    QProcessEnvironment environment;

    Machine(const QString& name, const QString& slackUser)
        : home(TestEnvironment::home() + "/" + name) {
        QDir().mkpath(home);
        environment.insert("HOME", home);
        environment.insert("PATH", "/usr/bin:/bin");
        environment.insert("SHELL", "/bin/bash");
        environment.insert("LANG", "C.UTF-8");
        environment.insert("TZ", "UTC");
        // indexPath() spells out the same folder under the home, so the two have to change
        // together.
        environment.insert("XDG_DATA_HOME", home + "/.local/share");
        environment.insert("XDG_CONFIG_HOME", home + "/.config");
        environment.insert("XDG_STATE_HOME", home + "/.local/state");
        environment.insert("XDG_RUNTIME_DIR", home + "/run");
        environment.insert("PELM_STANDIN_SLACK", TestEnvironment::home() + "/slack");
        // The workspace folder is the same for all machines, so this id is what tells their users
        // apart.
        environment.insert("PELM_STANDIN_SLACK_USER", slackUser);
    }

    Outcome run(const QString& program, const QStringList& arguments) const {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(home);
        process.start(program, arguments);
        Outcome result;
        // After the kill a second wait lets the process end before its status and output are read.
        // ADD_FAILURE records the failure without returning, so the caller still gets whatever was
        // printed.
        if (!process.waitForFinished(90000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "timed out: " << arguments.join(' ').toStdString();
        }
        result.status = process.exitCode();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
    Outcome share(const QStringList& arguments) const {
        return run(CORVANE_APP, QStringList{"--share-tool"} + arguments);
    }
    Outcome pelm(const QStringList& words) const {
        return run(TestEnvironment::pelm(),
                   QStringList{"--quiet", "--output", "json", "corvane"} + words);
    }
    // Names the stand-in's bridge in Claude Code's settings, as the app's connector switch does.
    void connectSlack() const {
        // A failed assertion leaves only this function; the calling test runs on, marked as
        // failed.
        ASSERT_EQ(pelm({"connectors", "enable", "--harness", "claude-code"}).status, 0);
    }

    QString indexPath() const { return home + "/.local/share/Pelm/Corvane/sessions.db"; }
    // Fills the database at the path the tool uses. The index object is local, so it is gone
    // before the test starts the tool.
    void reindex() const {
        SessionIndex index(indexPath());
        const QString folder = home;
        // With an empty Environment no variable can redirect the search, which leaves the home
        // folder as the only hint.
        index.refresh([folder] { return SessionSources::all(folder, Environment{}); });
        index.waitForRefresh();
    }
    // Opens the database anew on each call, so the answer reflects the last reindex.
    std::optional<IndexedSession> session(const QString& key) const {
        return SessionIndex(indexPath()).session(key);
    }
    QStringList turns(const QString& key) const {
        QStringList out;
        for (const auto& turn : SessionIndex(indexPath()).turns(key))
            out << turn.role + ": " + turn.text;
        return out;
    }
};

// Returns the arguments of each logged call to one tool as JSON text, in the order of the log, so
// last() is the most recent call.
QStringList slackCalls(const QString& tool) {
    QStringList out;
    // Splitting a log that ends in a newline yields an empty last piece, which must not reach the
    // JSON parser.
    for (const QByteArray& line : read(TestEnvironment::home() + "/slack/calls.jsonl").split('\n'))
        if (!line.isEmpty()) {
            const Json call = Json::parse(line.toStdString());
            if (call.find("tool")->toString() == tool.toStdString())
                out << QString::fromStdString(call.find("arguments")->write());
        }
    return out;
}

TEST(ShareTool, AChatSentFromOneHomeIsReceivedAndResumableInAnother) {
    Machine dana("dana", "U01DANA");
    Machine bo("bo", "U03BO");
    dana.connectSlack();
    bo.connectSlack();
    const QString id = "8c1e4d2a-1f3b-4c5d-9e6f-7a8b9c0d1e2f";
    write(dana.home + "/.claude/projects/-src-app/" + id + ".jsonl",
          claudeTranscript(id, dana.home + "/src/app"));
    dana.reindex();
    const auto sent = dana.session("claude-code:" + id);
    ASSERT_TRUE(sent);

    // The ref is accepted with a leading "+" here and as a bare number in the channel send further
    // down. The words after the recipient arrive as separate arguments, as from a shell without
    // quotes.
    const Outcome send =
        dana.share({"send", "+" + QString::number(sent->ref), "U03BO", "look", "at", "this"});
    ASSERT_EQ(send.status, 0) << send.err.toStdString();
    EXPECT_EQ(send.err, "");
    const Json result = send.json();
    EXPECT_EQ(result.find("sent")->toQString(), sent->title);
    EXPECT_GT(result.find("bytes")->toInteger(), 100);
    EXPECT_EQ(*result.find("imagesLeftOut"), Json(false));
    // Sending to a person's id ends up in a direct message, and Slack's ids for those
    // conversations begin with D.
    EXPECT_TRUE(
        result.find("link")->toQString().startsWith("https://corvane-demo.slack.com/archives/D"));
    EXPECT_TRUE(send.out.contains("\n  \"")) << "pretty-printed";

    const Outcome inbox = bo.share({"inbox"});
    ASSERT_EQ(inbox.status, 0) << inbox.err.toStdString();
    const Json offers = inbox.json();
    ASSERT_EQ(offers.size(), 1u) << inbox.out.toStdString();
    const Json& offer = offers.toArray()[0];
    EXPECT_EQ(offer.find("title")->toQString(), sent->title);
    EXPECT_EQ(offer.find("agent")->toString(), "Claude Code");
    EXPECT_EQ(offer.find("from")->toString(), "Dana Reyes");
    EXPECT_TRUE(QDateTime::fromString(offer.find("sent")->toQString(), Qt::ISODate).isValid());
    // The trailing Z marks the time as UTC, so it reads the same in any time zone.
    EXPECT_TRUE(offer.find("sent")->toString().ends_with("Z"));
    EXPECT_EQ(dana.share({"inbox"}).json().size(), 0u); // the sender's own share is not offered

    const Outcome receive = bo.share({"receive", offer.find("file")->toQString()});
    ASSERT_EQ(receive.status, 0) << receive.err.toStdString();
    const Json received = receive.json();
    const QString newID = received.find("session")->toQString();
    const QString folder = received.find("folder")->toQString();
    // Bo has no sessions and no checkouts of his own, so nothing matches Dana's folder and a place
    // under his Documents is used.
    EXPECT_TRUE(folder.startsWith(bo.home + "/Documents/Claude/")) << folder.toStdString();
    EXPECT_EQ(received.find("continue")->toQString(),
              "cd -- " + folder + " && claude --resume " + newID);
    bo.reindex();
    const auto installed = bo.session("claude-code:" + newID);
    ASSERT_TRUE(installed);
    EXPECT_EQ(installed->title, sent->title);
    QStringList expected = dana.turns(sent->key);
    // The transcript mentions its own session id in one question, and that mention must follow the
    // new id, or the quoted text and the resumable session would disagree.
    for (QString& turn : expected)
        turn.replace(id, newID);
    EXPECT_EQ(bo.turns(installed->key), expected);

    // A folder given on the command line is used as it is.
    const Outcome into = bo.share({"receive", offer.find("file")->toQString(), bo.home + "/here"});
    // This is the second receive of the same file: taking an offer does not use it up.
    ASSERT_EQ(into.status, 0) << into.err.toStdString();
    EXPECT_EQ(into.json().find("folder")->toQString(), bo.home + "/here");

    // An id of a channel is written to as a channel.
    ASSERT_EQ(dana.share({"send", QString::number(sent->ref), "C02PLATFORM"}).status, 0);
    EXPECT_TRUE(slackCalls("send_message").last().contains(R"("channel":"C02PLATFORM")"));
    EXPECT_TRUE(slackCalls("send_message").last().contains("Dana Reyes shared a Corvane chat: "));
}

// A file far past a chat's size is refused as too large while it arrives; whole, its answer
// would pass the line cap and end the bridge as unreachable.
TEST(ShareTool, AFileFarLargerThanAChatIsRefusedAsTooLarge) {
    Machine dana("dana", "U01DANA");
    Machine bo("bo", "U03BO");
    dana.connectSlack();
    bo.connectSlack();
    const QString id = "5d2c1b0a-9e8f-4a7b-8c6d-5e4f3a2b1c0d";
    // The folder /p need not exist; it is only text in the transcript.
    write(dana.home + "/.claude/projects/-p/" + id + ".jsonl", claudeTranscript(id, "/p"));
    dana.reindex();
    const auto sent = dana.session("claude-code:" + id);
    ASSERT_TRUE(sent);
    ASSERT_EQ(dana.share({"send", QString::number(sent->ref), "U03BO"}).status, 0);
    const Json offers = bo.share({"inbox"}).json();
    ASSERT_EQ(offers.size(), 1u);
    const QString file = offers.toArray()[0].find("file")->toQString();
    // Swapped in after the inbox was read, and its id goes straight to receive, so the refusal has
    // to come from receive itself. At 70,000,000 bytes it is 14 times the 5 MB named in the
    // message.
    write(TestEnvironment::home() + "/slack/files/" + file, QByteArray(70'000'000, 'z'));

    const Outcome receive = bo.share({"receive", file});
    EXPECT_EQ(receive.status, 1);
    EXPECT_EQ(receive.out, "");
    EXPECT_EQ(receive.err, "That file is too large to be a chat sent from Corvane: chats are at "
                           "most 5 MB.\n");
}

TEST(ShareTool, TheBridgeEndsWithTheToolWithItsWholeGroup) {
    Machine dana("dana", "U01DANA");
    dana.connectSlack();
    // The bridge leaves a member of its group behind that no closed input ends.
    const QString settings = dana.home + "/.claude.json";
    // connectSlack wrote this entry, so it has to run first. `server` is a reference into
    // `config`, which is why setting its command further down changes what is written back.
    Json config = Json::parse(read(settings).toStdString());
    Json& server = config["mcpServers"].toObject().front().second;
    const QString wrapper = dana.home + "/bridge";
    const QString marker = dana.home + "/bridge-member.stat";
    // The shell starts sleep in the background and saves its /proc stat line through $!, the pid
    // of that child. Only then does exec replace the shell with the real bridge, passing on the
    // original arguments. A script's shell has no job control, so sleep stays in the bridge's
    // process group. With its 600 seconds it would far outlast the test if nobody ended it.
    write(wrapper, "#!/bin/sh\nsleep 600 &\ncat /proc/$!/stat > '" + marker.toUtf8() + "'\nexec '" +
                       QByteArray::fromStdString(server.find("command")->toString()) +
                       "' \"$@\"\n");
    // A freshly written file is not executable, and the interpreter must also be able to read the
    // script.
    QFile::setPermissions(wrapper, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    server["command"] = wrapper;
    write(settings, QByteArray::fromStdString(config.write()));

    // A people search needs Slack, so the tool starts the wrapper named in the settings; by the
    // time it returns, the marker has been written.
    const Outcome people = dana.share({"people", "@bo"});
    ASSERT_EQ(people.status, 0) << people.err.toStdString();
    // A stat line holds the start time besides the pid, which tells this process from a later one
    // that was given the same pid.
    const auto member = startedFromStat(read(marker));
    ASSERT_TRUE(member) << read(marker).toStdString();
    // Polls, because the group member may disappear a moment after the tool itself has exited.
    EXPECT_TRUE(waitUntil([&] { return !alive(*member); }))
        << "the bridge's group outlived the tool";
    sendSignal(*member, SIGKILL); // only that very process, should it still run
}

TEST(ShareTool, MisuseExitsWith64AndFailuresWithTheirSentence) {
    Machine dana("dana", "U01DANA");
    write(dana.home + "/.claude/projects/-p/c1.jsonl", claudeTranscript("c1-aaaa-bbbb", "/p"));
    dana.reindex();
    // No bridge is set up yet, so these must be rejected before Slack is looked for. They cover a
    // missing or unknown command, missing arguments, refs that are not whole numbers ("abc",
    // "12x", empty), a ref without a session (99999) and one too large for 64 bits
    // (99999999999999999999).
    const QList<QStringList> misuse = {
        {},
        {"frobnicate"},
        {"send", "1"},
        {"send", "abc", "U1"},
        {"send", "12x", "U1"},
        {"send", "", "U1"},
        {"send", "99999", "U1"},
        {"send", "99999999999999999999", "U1"},
        {"receive"},
    };
    for (const QStringList& words : misuse) {
        const Outcome run = dana.share(words);
        EXPECT_EQ(run.status, 64) << words.join(' ').toStdString();
        EXPECT_EQ(run.out + run.err, "") << words.join(' ').toStdString();
    }
    // Without a bridge: no Slack call is needed for an empty query, every other one fails.
    for (const QStringList& words : {QStringList{"people"}, QStringList{"people", "#"}}) {
        const Outcome run = dana.share(words);
        EXPECT_EQ(run.status, 0);
        // A lone "#" counts as an empty query too, since nothing is left to search for after the
        // prefix.
        EXPECT_EQ(run.out, "[]\n");
    }
    // Slack is connected in the account, but no agent names the bridge: the way out is the
    // agent setup, not the Connectors window, which would only show Slack connected.
    const QByteArray notSetUp = "Turn on connectors for Claude Code or Pi to share: Corvane\u2019s "
                                "menu \u2192 Settings \u2192 Onboard Again.\n";
    const QByteArray notConnected = "Connect Slack first: Corvane\u2019s menu \u2192 Connectors.\n";
    for (const QStringList& words :
         {QStringList{"people", "jane"}, QStringList{"inbox"}, QStringList{"send", "1", "U03BO"},
          QStringList{"receive", "F1"}}) {
        // "send 1 U03BO" names the session indexed above, so it gets past the argument checks and
        // exits with 1 for the missing bridge, where an unknown ref gave 64.
        const Outcome run = dana.share(words);
        EXPECT_EQ(run.status, 1) << words.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, notSetUp) << words.join(' ').toStdString();
    }
    // With the bridge, a Slack connection that was taken away is refused by the connector.
    dana.connectSlack();
    const Outcome people = dana.share({"people", "@bo"});
    ASSERT_EQ(people.status, 0) << people.err.toStdString();
    // Comparing the whole serialized text also rules out further matches and extra fields.
    EXPECT_EQ(
        people.json().write(),
        R"([{"email":"bo.lindqvist@example.com","id":"U03BO","kind":"person","name":"Bo Lindqvist"}])");
    // The search just above succeeded with the same bridge, so the refusal that follows comes from
    // the disconnect and not from the setup.
    ASSERT_EQ(dana.pelm({"connectors", "disconnect", "slack"}).status, 0);
    const Outcome refused = dana.share({"people", "bo"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, notConnected);
    const Outcome missing = dana.share({"receive", "F404"});
    EXPECT_EQ(missing.status, 1);
}

} // namespace

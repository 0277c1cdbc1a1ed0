/*
 * Carries an agent's session from one simulated machine to another and checks that the receiver's
 * index reads back the same conversation. Two Machine objects in one process, each with its own
 * home folder, environment and index, play sender and receiver. A test writes a transcript into
 * the sender's home, reindexes, looks the session up and hands it to sendTo, which exports, packs,
 * unpacks, picks a folder and installs. The receiver must reindex once more before the installed
 * session can be looked up there.
 */
#include "ShareTestKit.h"
#include "index/SessionIndex.h"
#include "share/SessionShare.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace ShareTestKit;

namespace {

// One user's machine: a home folder and the index built from its agents' transcripts.
struct Machine {
    QString home;
    // Handed to the SessionSources and SessionShare calls that take an environment, so that HOME
    // means this fixture's home and not that of the process running the tests.
    Environment environment;
    std::unique_ptr<SessionIndex> index;

    explicit Machine(const QString& name) : home(TestEnvironment::home() + "/" + name) {
        // The folder has to exist before the index is constructed, because sessions.db sits
        // directly in it.
        QDir().mkpath(home);
        environment = {{"HOME", home}, {"SHELL", "/bin/bash"}, {"PATH", "/usr/bin:/bin"}};
        index = std::make_unique<SessionIndex>(home + "/sessions.db");
    }

    // The lambda captures copies instead of `this`, so the refresh holds no pointer to the
    // Machine. Waiting at the end lets callers query the index on the very next line.
    void reindex() {
        const QString folder = home;
        const auto environment = this->environment;
        index->refresh([folder, environment] { return SessionSources::all(folder, environment); });
        index->waitForRefresh();
    }

    QStringList turns(const QString& key) {
        QStringList out;
        for (const auto& turn : index->turns(key))
            out << turn.role + ": " + turn.text;
        return out;
    }

    // Export on this machine, then pack, unpack and install on the other, as the share tool does.
    IndexedSession sendTo(Machine& other, const IndexedSession& session) {
        auto [chat, transcript] = SessionShare::exportSession(
            session, QString("Ana"), home, environment, QDateTime::currentDateTimeUtc());
        // The unpacked chat is compared with the one packToFit returned, not with the exported
        // one, so a change made while fitting does not count as a difference.
        const auto [packed, file] = SessionShare::packToFit(chat, transcript);
        const auto [received, bytes] = SessionShare::unpack(file);
        EXPECT_EQ(received, packed);
        // A folder matched among those the receiver's index knows wins over ownFolder's. value_or
        // takes a ready value, so ownFolder is called even when a match was found.
        const QString folder =
            SessionShare::folder(received, other.home, other.index->folders())
                .value_or(SessionShare::ownFolder(received, other.home, other.environment,
                                                  QDateTime::currentDateTimeUtc()));
        IndexedSession installed =
            SessionShare::install(received, bytes, folder, other.home, other.environment,
                                  QDateTime::currentDateTimeUtc());
        // Runs for Claude Code sessions too, so nameInCodex has to put up with sessions of other
        // agents.
        SessionShare::nameInCodex(installed, other.environment);
        return installed;
    }
};

QStringList replaced(QStringList turns, const QString& from, const QString& to) {
    for (QString& turn : turns)
        turn.replace(from, to);
    return turns;
}

TEST(SessionShareRoundTrip, AClaudeCodeSessionIsReadBackWithTheSameTurnsOnTheOtherMachine) {
    Machine ana("ana");
    Machine bo("bo");
    const QString id = "8c1e4d2a-1f3b-4c5d-9e6f-7a8b9c0d1e2f";
    // The origins name one repository in SSH and in HTTPS form, and the checkouts lie at different
    // paths, so neither the URL text nor the folder is equal on both sides.
    repository(ana.home + "/src/app", "git@github.com:acme/app.git");
    repository(bo.home + "/code/app", "https://github.com/acme/app.git");
    write(ana.home + "/.claude/projects/-src-app/" + id + ".jsonl",
          claudeTranscript(id, ana.home + "/src/app"));
    ana.reindex();
    const auto sent = ana.index->session("claude-code:" + id);
    ASSERT_TRUE(sent);
    // Bo's index knows his checkout from a session of his own.
    write(bo.home + "/.claude/projects/-code-app/old.jsonl",
          claudeTranscript("0000aaaa-0000-4000-8000-000000000000", bo.home + "/code/app"));
    // Has to come before sendTo, which takes the candidate folders from Bo's index.
    bo.reindex();

    const IndexedSession installed = ana.sendTo(bo, *sent);
    EXPECT_EQ(installed.cwd, bo.home + "/code/app"); // his checkout of the same repository
    bo.reindex();
    const auto received = bo.index->session(installed.key);
    ASSERT_TRUE(received);
    EXPECT_EQ(received->title, sent->title);
    EXPECT_EQ(received->cwd, bo.home + "/code/app");
    // One turn quotes the session id in its text, and the expected copy carries the installed id
    // there, so the sender's turns are rewritten before they are compared.
    EXPECT_EQ(bo.turns(installed.key), replaced(ana.turns(sent->key), id, installed.sessionID));
    EXPECT_EQ(received->resumeCommand(false, [](const QString&) { return true; }),
              "cd -- " + bo.home + "/code/app && claude --resume " + installed.sessionID);
}

// The real Codex app server names the received thread, and can read it back.
TEST(SessionShareRoundTrip, ACodexSessionIsNamedAndReadableByCodexOnTheOtherMachine) {
    const QString npm = qEnvironmentVariable("CORVANE_SOURCE_DIR") + "/tests/npm/node_modules/.bin";
    if (!QFile::exists(npm + "/codex"))
        GTEST_SKIP() << "tests/npm/node_modules is missing (scripts/setup installs the npm test "
                        "peers); Codex's app server cannot run";
    Machine ana("ana");
    Machine bo("bo");
    // A login bash reads this file, which puts the npm peers' codex first on PATH; Bo's
    // environment itself lists only /usr/bin and /bin.
    write(bo.home + "/.bash_profile", "export PATH=\"" + npm.toUtf8() + ":$PATH\"\n");
    const QString thread = "01977100-0000-7000-8000-0000000000aa";
    addCodexThread(ana.home + "/.codex", thread, ana.home + "/scratch",
                   codexRollout(thread, ana.home + "/scratch"));
    ana.reindex();
    const auto sent = ana.index->session("codex:" + thread);
    ASSERT_TRUE(sent);

    const IndexedSession installed = ana.sendTo(bo, *sent);
    // Bo's index has not been filled yet and Ana's scratch folder was not made a repository, so no
    // known folder matches and ownFolder's choice is used.
    EXPECT_TRUE(installed.cwd->startsWith(bo.home + "/Documents/Codex/"));
    bo.reindex();
    const auto received = bo.index->session(installed.key);
    ASSERT_TRUE(received) << "Codex did not record the received thread";
    EXPECT_EQ(received->title, "Fix the parser");
    EXPECT_EQ(bo.turns(installed.key), ana.turns(sent->key));

    QProcess codex;
    QProcessEnvironment environment;
    for (const auto& [name, value] : bo.environment)
        environment.insert(name, value);
    // This process is started directly and no shell reads .bash_profile for it, so PATH must name
    // the npm folder here.
    environment.insert("PATH", npm + ":/usr/bin:/bin");
    codex.setProcessEnvironment(environment);
    codex.setWorkingDirectory(bo.home);
    codex.start(npm + "/codex", {"app-server"});
    ASSERT_TRUE(codex.waitForStarted());
    // Three messages, one per line, are sent in one go. The "initialized" notification has no id
    // and gets no answer; the reply to thread/read is recognised by its id 2.
    codex.write(
        R"({"id":0,"method":"initialize","params":{"clientInfo":{"name":"t","title":"t","version":"1"}}})"
        "\n"
        R"({"method":"initialized"})"
        "\n"
        R"({"id":2,"method":"thread/read","params":{"threadId":")" +
        installed.sessionID.toUtf8() +
        R"(","includeTurns":true}})"
        "\n");
    QByteArray answer;
    // Output may come in pieces, so it is gathered until id 2 shows up. waitForReadyRead gives up
    // after 30 silent seconds or when the process ends, and the expectations below then print what
    // did arrive.
    while (!answer.contains("\"id\":2") && codex.waitForReadyRead(30000))
        answer += codex.readAllStandardOutput();
    codex.kill();
    codex.waitForFinished();
    EXPECT_TRUE(answer.contains("The parser handles empty lines now.")) << answer.toStdString();
    EXPECT_TRUE(answer.contains(installed.cwd->toUtf8())) << answer.toStdString();
}

} // namespace

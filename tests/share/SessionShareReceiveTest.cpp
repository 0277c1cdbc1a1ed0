/*
 * Checks how a received chat becomes a local session. A folder is chosen, either an existing one
 * of the same repository or a new dated one; install then gives the transcript a new id and that
 * folder, writes it where the harness looks for it and returns the matching IndexedSession. For
 * Codex, a last step names the thread through an app server, played here by a shell script. The
 * tests work under a test home, with time and environment passed in, and compare the written files
 * byte for byte.
 */
#include "ShareTestKit.h"
#include "share/SessionShare.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ShareTestKit;

namespace {

// The sender's home, /home/ana, differs from the test home, so paths from the header mean nothing
// here until they are mapped. The id is long enough to be replaced throughout a transcript.
SharedChat chat(const QString& harness = "claude-code") {
    SharedChat c;
    c.harness = harness;
    c.sessionID = "8c1e4d2a-1f3b-4c5d-9e6f-7a8b9c0d1e2f";
    c.title = "Fix the login";
    c.home = "/home/ana";
    c.turns = 2;
    c.sent = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    return c;
}

TEST(SessionShareReceive, TheChatContinuesInAFolderOfTheSameRepository) {
    const QString home = TestEnvironment::home();
    repository(home + "/src/app", "git@github.com:acme/app.git");
    repository(home + "/src/other", "git@github.com:acme/other.git");
    repository(home + "/checkouts/app2", "https://github.com/Acme/App");
    QDir().mkpath(home + "/checkouts/app2/web");
    QDir().mkpath(home + "/plain");
    // The first checkout, src/app, is left out of the known folders: it can be reached through the
    // cwd alone. The unrelated repository comes first, so the search has to compare remotes and
    // not take the first entry.
    const QStringList known{home + "/src/other", home + "/checkouts/app2"};

    // The three header fields that steer the choice and the folder expected from them; an empty
    // chosen means that no existing folder fits.
    struct Case {
        std::optional<QString> cwd;
        std::optional<QString> remote;
        std::optional<QString> subpath;
        std::optional<QString> chosen;
    };
    // An existing cwd is kept unless it belongs to a repository with another remote. A path below
    // the sender's home is also tried below this one: /home/ana/src/app becomes src/app here. In a
    // known checkout the subpath is used if it exists, as "web" does; for "api" or a path that
    // climbs out, the checkout's root is taken.
    const Case cases[] = {
        {home + "/src/app", "github.com/acme/app", "", home + "/src/app"},
        {home + "/plain", "github.com/acme/app", {}, home + "/plain"}, // no repository there
        {home + "/plain", {}, {}, home + "/plain"},
        {"/home/ana/src/app", "github.com/acme/app", "", home + "/src/app"}, // same place here
        // Another repository's checkout is passed over for a known one of the right remote.
        {home + "/src/other", "github.com/acme/app", "web", home + "/checkouts/app2/web"},
        {home + "/src/other", "github.com/acme/app", "api", home + "/checkouts/app2"},
        {{}, "github.com/acme/app", {}, {}},
        {home + "/nowhere", "github.com/acme/none", {}, {}},
        // A folder the sender names is used only inside this home or a known folder.
        {"/etc", {}, {}, {}},
        {home + "/../../etc", {}, {}, {}},
        {"/home/ana/../../../etc", {}, {}, {}},
        {home + "/src/other", "github.com/acme/app", "../../../etc", home + "/checkouts/app2"},
    };
    for (const Case& c : cases) {
        SharedChat header = chat();
        header.cwd = c.cwd;
        header.remote = c.remote;
        header.subpath = c.subpath;
        EXPECT_EQ(SessionShare::folder(header, home, known), c.chosen)
            << c.cwd.value_or("-").toStdString() << " " << c.remote.value_or("-").toStdString();
    }
}

TEST(SessionShareReceive, ANewFolderIsDatedAndNamedAfterTheTitle) {
    // The folder carries the local day, so the zone is pinned: the time below is 10:06 UTC and
    // 15:36 in this zone, on 15 June.
    TestEnvironment::pinTimeZone("Asia/Kolkata");
    const QString home = TestEnvironment::home();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000 - 5 * 3600, Qt::UTC);
    SharedChat header = chat();
    header.title = "Fix: the Login-Issue in version 2 (urgent!) now";
    const QString day = home + "/Documents/Claude/2025-06-15/";
    // Punctuation and spaces become single dashes, letters are lowered, and the name ends after
    // the sixth word here.
    EXPECT_EQ(SessionShare::ownFolder(header, home, {}, now),
              day + "fix-the-login-issue-in-version");
    // Nothing in this title can go into a name, so a fixed one stands in.
    header.title = "!!!";
    EXPECT_EQ(SessionShare::ownFolder(header, home, {}, now), day + "new-chat");
    QDir().mkpath(day + "new-chat");
    for (int n = 2; n <= 99; ++n)
        QDir().mkpath(day + "new-chat-" + QString::number(n));
    // The plain name and the numbers 2 to 99 are taken, which leaves 100 as the next.
    EXPECT_EQ(SessionShare::ownFolder(header, home, {}, now), day + "new-chat-100");
    // With 100 taken as well, counting ends and a random version 4 UUID makes the name unique.
    write(day + "new-chat-100", "a file counts too");
    EXPECT_TRUE(
        QRegularExpression("^" + QRegularExpression::escape(day) +
                           "new-chat-[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                           "[0-9a-f]{12}$")
            .match(SessionShare::ownFolder(header, home, {}, now))
            .hasMatch());

    header = chat("codex");
    const Environment codexHome{{"CODEX_HOME", home + "/cx"}};
    // The same path is returned twice in a row, without a number: ownFolder picks a name but does
    // not create the folder.
    EXPECT_EQ(SessionShare::ownFolder(header, home, codexHome, now),
              home + "/Documents/Codex/2025-06-15/fix-the-login");
    // A root that starts with "~" is not expanded and falls back to the default; the absolute path
    // further down is used as given.
    write(home + "/cx/config.toml", "[desktop]\nprojectlessWorkspaceRoot = \"~/Work\"\n");
    EXPECT_EQ(SessionShare::ownFolder(header, home, codexHome, now),
              home + "/Documents/Codex/2025-06-15/fix-the-login");
    write(home + "/cx/config.toml", "[desktop]\nprojectlessWorkspaceRoot = \"/srv/work\"\n");
    EXPECT_EQ(SessionShare::ownFolder(header, home, codexHome, now),
              "/srv/work/2025-06-15/fix-the-login");
}

TEST(SessionShareReceive, AClaudeCodeChatBecomesANewProjectTranscript) {
    const QString home = TestEnvironment::home();
    const QString real = home + "/work/my_app.beta";
    QDir().mkpath(real);
    const QString link = home + "/app-link";
    // The session is installed through a link, yet the transcript's cwd and the project folder's
    // name must come from the real path.
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()),
              0);
    SharedChat header = chat();
    header.cwd = "/home/ana/app";
    header.branch = "main";
    header.summary = "Renewed the token.";
    // The transcript does not end with a line feed.
    const QByteArray transcript = claudeTranscript(header.sessionID, "/home/ana/app").chopped(1);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);

    const IndexedSession session = SessionShare::install(header, transcript, link, home, {}, now);
    EXPECT_TRUE(
        QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
            .match(session.sessionID)
            .hasMatch());
    const QString folderName = SessionShare::claudeFolderName(real);
    // Underscore, dot and slash turn into dashes. The expected name replaces slashes alone, so it
    // relies on the test home having no other character that the method replaces.
    EXPECT_EQ(folderName, QString(home + "/work/my-app-beta").replace('/', '-'));
    const QString path =
        home + "/.claude/projects/" + folderName + "/" + session.sessionID + ".jsonl";
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // A transcript is private: its owner may read and write it, nobody else.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QByteArray expected = transcript;
    // The old id is replaced wherever it occurs, also in the text of a message, which the
    // "Mention" check below confirms.
    expected.replace(header.sessionID.toUtf8(), session.sessionID.toUtf8());
    expected.replace("\"cwd\":\"/home/ana/app\"", "\"cwd\":\"" + real.toUtf8() + "\"");
    // The transcript came without its last line feed, so one must be added first; otherwise the
    // title would run into the last message's line.
    expected += "\n{\"type\":\"custom-title\",\"customTitle\":\"Fix the login\",\"sessionId\":\"" +
                session.sessionID.toUtf8() + "\"}\n";
    EXPECT_EQ(read(path), expected);
    EXPECT_TRUE(read(path).contains("Mention " + session.sessionID.toUtf8() + " in the commit"));
    // The returned session describes the new copy: new id, real folder, and the time of receipt
    // for both dates. Title, branch, turns and summary come from the sender's header.
    EXPECT_EQ(session, (IndexedSession{"claude-code:" + session.sessionID, "claude-code",
                                       session.sessionID, real, "Fix the login", "main",
                                       std::nullopt, now, now, 2, "", 0, "Renewed the token."}));

    // With an empty title no title line is written.
    header.title.clear();
    const IndexedSession untitled = SessionShare::install(header, transcript, real, home, {}, now);
    EXPECT_FALSE(
        read(home + "/.claude/projects/" + folderName + "/" + untitled.sessionID + ".jsonl")
            .contains("custom-title"));
}

TEST(SessionShareReceive, ACodexChatBecomesARolloutDatedInTheLocalZone) {
    TestEnvironment::pinTimeZone("Asia/Kolkata");
    const QString home = TestEnvironment::home();
    const QString folder = home + "/Documents/Codex/2025-06-15/fix";
    SharedChat header = chat("codex");
    header.cwd = "/home/ana/app";
    // The message quotes a source field inside its text. Setting the header's source to "cli" must
    // not reach it.
    const QByteArray item =
        R"({"type":"event_msg","payload":{"type":"item_completed","item":{"type":"AgentMessage","content":[{"type":"text","text":"ok, \"source\":\"exec\" stays"}]}}})";
    const QByteArray transcript =
        R"({"type":"session_meta","payload":{"id":"8c1e4d2a-1f3b-4c5d-9e6f-7a8b9c0d1e2f","cwd":"/home/ana/app","source":"vscode","history_mode":"paged"}})"
        "\n" +
        item + "\n";
    // 01:02:03 UTC is 06:32:03 in the pinned zone, and the file's name has to show the local time.
    const QDateTime now = QDateTime(QDate(2025, 6, 15), QTime(1, 2, 3), Qt::UTC);
    const IndexedSession session = SessionShare::install(header, transcript, folder, home, {}, now);
    // The id begins with the time in milliseconds: 1,749,949,323,000 is 0197711b96f8 in hex. The 7
    // after it is the UUID version.
    EXPECT_TRUE(session.sessionID.startsWith("0197711b-96f8-7")) << session.sessionID.toStdString();
    const QString path = home + "/.codex/sessions/2025/06/15/rollout-2025-06-15T06-32-03-" +
                         session.sessionID + ".jsonl";
    // The header line is repaired along the way: new id and cwd, no history_mode, source "cli",
    // keys in their old order. The completed item gains its older event, which has no timestamp
    // because the item has none.
    EXPECT_EQ(
        read(path),
        R"({"type":"session_meta","payload":{"id":")" + session.sessionID.toUtf8() +
            R"(","cwd":")" + folder.toUtf8() +
            R"(","source":"cli"}})"
            "\n" +
            item + "\n" +
            R"({"type":"event_msg","payload":{"type":"agent_message","message":"ok, \"source\":\"exec\" stays"}})"
            "\n");
    // The test did not create this folder, so install has to.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(session.key, "codex:" + session.sessionID);
}

TEST(SessionShareReceive, AHostileChatIsRefusedBeforeAnythingIsWritten) {
    const QString home = TestEnvironment::home();
    const QString folder = home + "/target";
    // Gives the failure that install throws, or nullopt if the chat was installed.
    const auto refusal = [&](const SharedChat& header) -> std::optional<SessionShareFailure> {
        try {
            SessionShare::install(header, "{\"a\":1}\n", folder, home, {},
                                  QDateTime::currentDateTimeUtc());
        } catch (const SessionShareFailure& failure) {
            return failure;
        }
        return std::nullopt;
    };
    SharedChat header = chat("pi");
    EXPECT_EQ(refusal(header), SessionShareFailure::unsupported("pi"));
    header = chat();
    header.sessionID = "1"; // would rewrite every "1" of the transcript
    EXPECT_EQ(refusal(header), SessionShareFailure::unreadable());
    // The id becomes part of paths, so one with slashes and dots must not get through.
    header.sessionID = "../../../x";
    EXPECT_EQ(refusal(header), SessionShareFailure::unreadable());
    // The checks have to come before the first folder is made: neither the target nor .claude may
    // exist after three refusals.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(home + "/.claude"));

    write(home + "/file", "a file is in the way");
    header = chat();
    EXPECT_EQ(refusal(header), std::nullopt); // the folder itself is fine
    try {
        // A folder cannot be made below a plain file, and the failure names the folder that was
        // asked for.
        SessionShare::install(header, "x", home + "/file/sub", home, {}, QDateTime());
        ADD_FAILURE();
    } catch (const SessionShareFailure& failure) {
        EXPECT_EQ(failure, SessionShareFailure::noFolder(home + "/file/sub"));
    }
}

TEST(SessionShareReceive, IdsAndNamesOfTheReceivedSession) {
    // The first 48 bits hold the milliseconds, here zero; position 19 is the digit that carries
    // the UUID variant.
    const QString epoch = SessionShare::uuid7(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    EXPECT_TRUE(epoch.startsWith("00000000-0000-7")) << epoch.toStdString();
    EXPECT_TRUE(QString("89ab").contains(epoch[19]));
    // A time before 1970 counts as zero; a negative number would otherwise fill the leading digits
    // with f.
    EXPECT_EQ(SessionShare::uuid7(QDateTime::fromMSecsSinceEpoch(-5, Qt::UTC)).left(13),
              "00000000-0000");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Two ids of the same moment must still differ, so the remaining bits cannot come from the
    // time alone.
    EXPECT_NE(SessionShare::uuid7(now), SessionShare::uuid7(now));
    // Four dashes stand for the slash, the accented letter, the emoji and the space: the emoji
    // counts once, though it takes two UTF-16 units.
    EXPECT_EQ(SessionShare::claudeFolderName(u8"/Users/ana/my_app.beta/é😀 x"),
              "-Users-ana-my-app-beta----x");
    // Matches are taken from left to right without overlap: "aaaa" holds two. An empty search text
    // matches nothing.
    EXPECT_EQ(SessionShare::replacing("aaaa a", "aa", "b"), "bb a");
    EXPECT_EQ(SessionShare::replacing("abc", "", "x"), "abc");
}

// A stand-in for Codex's app server on the user's login-shell PATH.
TEST(SessionShareReceive, AReceivedCodexThreadIsNamedThroughTheAppServer) {
    const QString home = TestEnvironment::home();
    // The script logs each line it reads. Before its first answer it sends a notification and a
    // line that is not JSON, both of which must be skipped. The second answer arrives in two
    // parts, with the id last, so reading has to wait for the whole line. It then lingers for 30
    // seconds, and the trap can run during wait.
    write(home + "/bin/codex",
          "#!/bin/sh\n[ \"$1\" = app-server ] || exit 2\ntrap 'echo terminated >> "
          "\"$HOME/codex.log\"; exit 0' TERM\n"
          "while IFS= read -r line; do\n  printf '%s\\n' \"$line\" >> \"$HOME/codex.log\"\n"
          "  case \"$line\" in\n"
          "    *'\"id\":0'*) printf '{\"method\":\"configWarning\"}\\nnot "
          "json\\n{\"id\":0,\"result\":{}}\\n' ;;\n"
          "    *'\"id\":1'*) printf '{\"result\":{},\"id\":'; sleep 0.1; printf '1}\\n'; sleep 30 "
          "& wait ;;\n"
          "  esac\ndone\n");
    QFile::setPermissions(home + "/bin/codex",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The PATH passed in lacks the bin folder; the login shell adds it from this profile, so the
    // script is found only through that shell.
    write(home + "/.bash_profile", "export PATH=\"$HOME/bin:$PATH\"\n");
    const Environment environment{
        {"HOME", home}, {"SHELL", "/bin/bash"}, {"PATH", "/usr/bin:/bin"}};
    IndexedSession session;
    session.harness = "claude-code";
    session.sessionID = "s1";
    session.title = "Named";
    // Neither a chat of another harness nor one without a title may start the server, which the
    // missing log confirms.
    SessionShare::nameInCodex(session, environment);
    session.harness = "codex";
    session.title.clear();
    SessionShare::nameInCodex(session, environment);
    EXPECT_FALSE(QFileInfo::exists(home + "/codex.log"));

    session.title = "Fix \"the\" login/page";
    SessionShare::nameInCodex(session, environment);
    // The server is ended once it has answered: by TERM, or under load by the KILL after the
    // grace, so its own note of the end is optional.
    QStringList lines =
        QString::fromUtf8(read(home + "/codex.log")).split('\n', Qt::SkipEmptyParts);
    lines.removeAll("terminated");
    // The order is fixed: initialize, then the initialized notice without an id, then the request
    // for the name. Quotes in the title are escaped, the slash is not.
    EXPECT_EQ(
        lines,
        (QStringList{
            R"({"id":0,"method":"initialize","params":{"clientInfo":{"name":"pelm-corvane","title":"Pelm Corvane","version":"1"}}})",
            R"({"method":"initialized"})",
            R"({"id":1,"method":"thread/name/set","params":{"name":"Fix \"the\" login/page","threadId":"s1"}})"}));

    // A server that takes longer to start than it is given to answer.
    QFile::rename(home + "/bin/codex", home + "/bin/codex-server");
    // The wait comes before the real script runs, and exec keeps the same process, so a TERM sent
    // to it still reaches the trap.
    write(home + "/bin/codex", "#!/bin/sh\nsleep 6\nexec \"$HOME/bin/codex-server\" \"$@\"\n");
    QFile::setPermissions(home + "/bin/codex",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    session.title = "Slow start";
    SessionShare::nameInCodex(session, environment);
    // The log still holds the lines of the first run, so just the new request is looked for.
    EXPECT_TRUE(
        read(home + "/codex.log")
            .contains(R"({"id":1,"method":"thread/name/set","params":{"name":"Slow start")"));
}

} // namespace

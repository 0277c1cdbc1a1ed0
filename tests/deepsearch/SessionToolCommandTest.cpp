/*
 * Checks the command that searches, lists and reads sessions and prints each answer as one line of
 * JSON. Most tests run the built executable, either once for each request or held open and fed a
 * request a line; a few checks call SessionToolCommand directly. Test and tool meet in the index
 * file at the default path, which a test fills and closes before the tool reads it. The single
 * runs set the standard that the held tool's answers are compared with.
 */
#include "deepsearch/SessionToolCommand.h"

#include "index/IndexTestKit.h"
#include "index/SessionIndex.h"
#include "platform/Json.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int status = -1;
    QByteArray output;
};

// The stand-in executable, run as the engine runs it.
ToolRun tool(const QStringList& arguments) {
    QProcess process;
    process.start(SESSION_TOOL, arguments);
    process.waitForFinished(30000);
    // Standard error is not part of the result, so text printed there cannot blend into the JSON;
    // the tests that care about it run the process themselves.
    return {process.exitCode(), process.readAllStandardOutput()};
}

// The tool held open, answering one request a line as the engine's extension asks it.
struct HeldTool {
    QProcess process;
    HeldTool() {
        process.start(SESSION_TOOL, {"--session-tool-server"});
        EXPECT_TRUE(process.waitForStarted());
    }
    ~HeldTool() {
        // The end of its input is what tells the tool to finish, and it must then exit with 0.
        // Waiting here matters too, since destroying a QProcess that still runs kills it.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        EXPECT_EQ(process.exitCode(), 0);
    }
    QByteArray ask(const QByteArray& request) {
        process.write(request + "\n");
        // An answer may arrive in pieces, so reading waits until a whole line is there. The text
        // returned on a timeout has no newline, so it cannot pass for an answer.
        while (!process.canReadLine())
            if (!process.waitForReadyRead(30000))
                return "(no answer)";
        return process.readLine();
    }
    // Sends the words as a JSON array, such as ["search","login"], so a word may itself contain
    // spaces.
    QByteArray ask(const QStringList& words) {
        Json array = Json::array();
        for (const QString& word : words)
            array.push(Json(word));
        return ask(QByteArray::fromStdString(array.write()));
    }
};

Json parsed(const QByteArray& line) {
    // An answer is exactly one line: a newline inside the JSON would make a reader of the held
    // tool take the rest for the next answer.
    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    return Json::parse(line.trimmed().toStdString());
}

// An index at the default path with a few sessions.
void populate() {
    // The index is a local, so it is closed by the time this function returns and a tool is
    // started on the file.
    SessionIndex index(SessionIndex::defaultPath());
    // Its time is later than the other session's, which puts it first in the recent list.
    SessionDocument login = IndexTestKit::document(
        "claude-code", "login", {"fix the login page", "done", "and the logout", "ok"}, 1750000000);
    login.cwd = TestEnvironment::home() + "/app";
    login.title = "Login / logout flow";
    SessionDocument other = IndexTestKit::document(
        "claude-code", "other", {"parser work", "the login is unrelated here"}, 1740000000);
    index.apply("claude-code", std::nullopt, {{login, "s"}, {other, "s"}});
}

} // namespace

TEST(SessionToolCommand, ExitStatusTable) {
    // No index: "[]" and 0 for every command, and no index is made.
    EXPECT_EQ(tool({"x", "--session-tool", "search", "a"}).output, "[]\n");
    // Without an index even an unknown command gives 0; the same kind of misuse gives 64 further
    // down, once there is an index.
    EXPECT_EQ(tool({"--session-tool", "whatever"}).status, 0);
    EXPECT_FALSE(QFileInfo::exists(SessionIndex::defaultPath()));
    // The switch missing or last: 64, nothing printed.
    for (const QStringList& args :
         {QStringList{}, QStringList{"--session-tool"}, QStringList{"search", "--session-tool"}}) {
        // A switch in last place has no command after it, so it counts as misuse just as a missing
        // switch does.
        const ToolRun r = tool(args);
        EXPECT_EQ(r.status, 64);
        EXPECT_TRUE(r.output.isEmpty());
    }
    populate();
    const ToolRun unknown = tool({"--session-tool", "delete", "1"});
    EXPECT_EQ(unknown.status, 64);
    EXPECT_TRUE(unknown.output.isEmpty());
    // Both words are too common to search for. That leaves an empty result, not misuse, hence
    // status 0.
    const ToolRun stop = tool({"--session-tool", "search", "the", "of"});
    EXPECT_EQ(stop.status, 0);
    EXPECT_EQ(stop.output, "[]\n");
    // Without a home folder it says so, as the app does, rather than answer from nowhere.
    for (const bool unset : {true, false}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (unset)
            environment.remove("HOME");
        else
            environment.insert("HOME", "");
        process.setProcessEnvironment(environment);
        for (const char* mode : {"--session-tool", "--session-tool-server"}) {
            // The tool's input stays open, so in the held mode it has to exit by itself before it
            // waits for a first request.
            process.start(SESSION_TOOL, {mode, "search", "login"});
            ASSERT_TRUE(process.waitForFinished(30000));
            EXPECT_EQ(process.exitCode(), 1) << mode;
            EXPECT_EQ(process.readAllStandardOutput(), "") << mode;
            EXPECT_EQ(process.readAllStandardError(),
                      "Corvane needs a home folder: HOME is not set.\n")
                << mode;
        }
    }
}

TEST(SessionToolCommand, SearchAndRecent) {
    // The times printed are local ones, so the zone is fixed before any tool is run.
    TestEnvironment::pinTimeZone("Asia/Kolkata");
    populate();
    const ToolRun split = tool({"--session-tool", "search", "login", "page"});
    const ToolRun joined = tool({"--session-tool", "search", "login page"});
    EXPECT_EQ(split.status, 0);
    // Words given separately and as one argument make the same query.
    EXPECT_EQ(split.output, joined.output);
    // The slash of the title stands unescaped.
    EXPECT_TRUE(split.output.contains("\"Login / logout flow\"")) << split.output.toStdString();
    const Json hits = parsed(split.output);
    // The second session holds "login" but not "page", so a hit need not contain every word; the
    // one with both ranks first.
    ASSERT_EQ(hits.size(), 2u);
    const Json& first = hits.toArray()[0];
    EXPECT_EQ(first.find("title")->toString(), "Login / logout flow");
    EXPECT_EQ(first.find("agent")->toString(), "Claude Code");
    // 1750000000 is 15:06:40 UTC on that day; five and a half hours ahead makes it 20:36, with the
    // seconds cut off.
    EXPECT_EQ(first.find("last_used")->toString(), "2025-06-15 20:36");
    EXPECT_EQ(first.find("turns")->toInteger(), 4);
    EXPECT_EQ(first.find("first_prompt")->toString(), "fix the login page");
    // The home folder at the start of the path is shortened to a tilde.
    EXPECT_EQ(first.find("folder")->toString(), "~/app");
    // A session without a folder lacks the field altogether; it is not printed empty.
    EXPECT_FALSE(hits.toArray()[1].find("folder"));

    // Words after "recent" have no effect, and as nothing was searched for, no entry has a
    // "match".
    const Json recent = parsed(tool({"--session-tool", "recent", "ignored"}).output);
    ASSERT_EQ(recent.size(), 2u);
    for (const Json& object : recent.toArray())
        EXPECT_FALSE(object.find("match"));
    EXPECT_EQ(recent.toArray()[0].find("first_prompt")->toString(), "fix the login page");
}

TEST(SessionToolCommand, StderrStaysEmptyWhenAQueueThreadStartsLate) {
    populate();
    // The index's queues start threads that enter their event loops when they get to run;
    // one no answer waits for may do so only as the tool exits.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Preloaded into the tool's process only; the test's own threads are not touched.
    environment.insert("LD_PRELOAD", LATE_THREADS);
    process.setProcessEnvironment(environment);
    process.start(SESSION_TOOL, {"--session-tool", "recent"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), "");
    EXPECT_EQ(parsed(process.readAllStandardOutput()).size(), 2u);
}

TEST(SessionToolCommand, Read) {
    populate();
    // The temporary index lives to the end of this statement, long enough for the number to be
    // copied out of it.
    const qint64 id =
        SessionIndex(SessionIndex::defaultPath()).session(QString("claude-code:login"))->ref;
    // An id with a leading plus sign is accepted.
    const Json read = parsed(tool({"--session-tool", "read", "+" + QString::number(id)}).output);
    EXPECT_EQ(read.find("id")->toInteger(), id);
    EXPECT_EQ(read.find("title")->toString(), "Login / logout flow");
    ASSERT_EQ(read.find("turns")->size(), 4u);
    const Json& turn = read.find("turns")->toArray()[0];
    // A turn's number is printed as a string, unlike the session's id, which is an integer.
    EXPECT_EQ(turn.find("n")->toString(), "1");
    EXPECT_EQ(turn.find("who")->toString(), "person");
    EXPECT_EQ(turn.find("text")->toString(), "fix the login page");
    const QByteArray error = "{\"error\":\"No session has that id.\"}\n";
    // No id, a number with a letter after it, no number at all, 2 to the power of 64, which is one
    // more than 64 bits can hold, and an id no session has. All give the same error in the JSON
    // with status 0, so a caller has to look at the answer itself.
    for (const QStringList& words :
         {QStringList{"read"}, QStringList{"read", QString::number(id) + "x"},
          QStringList{"read", "abc"}, QStringList{"read", "18446744073709551616"},
          QStringList{"read", "999"}}) {
        QByteArray out;
        EXPECT_EQ(SessionToolCommand::answer(QStringList{"--session-tool"} + words, out), 0);
        EXPECT_EQ(out, error) << words.join(' ').toStdString();
    }
}

// Held open, the tool answers each request as a single run of it would, from the index file of
// the request's moment, and an empty line where a single run prints nothing.
TEST(SessionToolCommand, HeldToolAnswersAsSingleRuns) {
    // Started before any index exists: the tool must not settle on that first finding, as the file
    // appears while it runs.
    HeldTool held;
    EXPECT_EQ(held.ask(QStringList{"search", "login"}), "[]\n");
    populate();
    for (const QStringList& words : {QStringList{"search", "login", "page"}, QStringList{"recent"},
                                     QStringList{"read", "1"}, QStringList{"read", "x"}})
        EXPECT_EQ(held.ask(words), tool(QStringList{"--session-tool"} + words).output)
            << words.join(' ').toStdString();
    // A request that cannot be used still gets a line, or the asker would wait for one in vain,
    // and the tool goes on to answer the next.
    for (const QByteArray& misuse : {QByteArray("[\"delete\", \"1\"]"), QByteArray("[]"),
                                     QByteArray("not json"), QByteArray("{\"search\": 1}")})
        EXPECT_EQ(held.ask(misuse), "\n") << misuse.toStdString();
    // A new file in place of the held one is read from then on.
    SessionIndex::removeStore(SessionIndex::defaultPath());
    // A deleted file can still be read through a handle that is already open, so the tool has to
    // notice that the path no longer leads to it.
    EXPECT_EQ(held.ask(QStringList{"recent"}), "[]\n");
    {
        SessionIndex index(SessionIndex::defaultPath());
        index.apply("pi", std::nullopt,
                    {{IndexTestKit::document("pi", "new", {"a new login"}), "s"}});
    }
    const Json hits = parsed(held.ask(QStringList{"search", "login"}));
    // The earlier sessions mention a login as well; a single hit shows that none of them is still
    // being read.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits.toArray()[0].find("first_prompt")->toString(), "a new login");
}

TEST(SessionToolCommand, DescribeLeavesOutMatchEqualToTheOpening) {
    SessionHit hit;
    hit.session.opening = "open";
    hit.session.title = "t";
    hit.snippet = "open";
    EXPECT_FALSE(SessionToolCommand::describe(hit).find("match"));
    // The marks around the found word are removed, leaving "open more". That differs from the
    // opening, so it is worth printing.
    hit.snippet = SessionHit::markStart + QString("open") + SessionHit::markEnd + " more";
    EXPECT_EQ(SessionToolCommand::describe(hit).find("match")->toString(), "open more");
}

// Over the index tests' fixed corpus, every command prints what it printed when recorded,
// byte for byte: the searches of each query class, the recent list, and reads with and
// without words.
TEST(SessionToolCommand, FixedCorpusPrintsAsRecorded) {
    TestEnvironment::pinTimeZone("Europe/Berlin");
    {
        SessionIndex index(SessionIndex::defaultPath());
        IndexTestKit::storeCorpus(index);
    }
    std::vector<QStringList> commands{{"recent"}};
    for (const QString& query : IndexTestKit::corpusQueries())
        commands.push_back(QStringList{"search"} + query.split(' '));
    // These ids hold because the corpus is fixed and is stored into a fresh index.
    for (const QString& read :
         QStringList{"1", "2 parser", "321", "321 quasar beacon", "322 nebula", "323", "324 parser",
                     "326 caf\u00e9", "999"})
        commands.push_back(QStringList{"read"} + read.split(' '));
    QByteArray out, fromHeld;
    HeldTool held;
    for (const QStringList& command : commands) {
        const ToolRun run = tool(QStringList{"--session-tool"} + command);
        const QByteArray heading = command.join(' ').toUtf8() + " -> ";
        out += heading + QByteArray::number(run.status) + "\n" + run.output;
        // The held tool has no exit status for each request, so a 0 is written in its place. The
        // last comparison therefore also requires every single run to have ended with 0.
        fromHeld += heading + "0\n" + held.ask(command);
    }
    // Compared with the recording first: a failure here means the single runs print something
    // else, while one only on the next line means the held tool departs from them.
    IndexTestKit::expectFixture("deepsearch/session-tool.txt", out);
    EXPECT_EQ(fromHeld, out);
}

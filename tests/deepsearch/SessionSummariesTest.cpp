/*
 * Checks the text an engine is given about each session, the reading of its reply, and the loop
 * that asks for labels and stores them. The first two are plain calls on strings. The loop runs a
 * fake engine that is steered by a script file and logs its starts, arguments, environment and
 * message. Because write() only sets the loop going, tests wait for isWriting() to turn false
 * before they read the log or the index. The loop's state belongs to the process, so the fixture
 * resumes it before each test and waits for it afterwards.
 */
#include "index/SessionSummaries.h"

#include "index/IndexTestKit.h"
#include "index/SessionIndex.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Turn = SessionDocument::Turn;

// `ref` becomes the number in the digest's heading, by which a reply names the session. Without a
// `cwd` the digest has no folder line.
IndexedSession session(qint64 ref, std::optional<QString> cwd = std::nullopt) {
    IndexedSession s;
    s.ref = ref;
    s.title = "Fix login";
    s.cwd = std::move(cwd);
    return s;
}

TEST(SessionSummaries, ADigestHoldsTheRequestsThatTellWhatASessionWasAbout) {
    // The newline in the request becomes a space while the double space stays, the reply loses its
    // bold marks, and only the last part of the folder's path is kept. A single request is the
    // first one and gets no "last request" line.
    EXPECT_EQ(
        SessionSummaries::digest(session(12, "/work/shop"), {{"user", "the login\nredirect  loops"},
                                                             {"assistant", "**Fixed** it"}}),
        "### 12\ntitle: Fix login\nfolder: shop\nfirst request: the login redirect  loops\n"
        "agent's last reply: Fixed it");
    std::vector<Turn> seven;
    for (int i = 1; i <= 7; ++i)
        seven.push_back({"user", QString("request %1").arg(i)});
    // Of seven requests, the first and last are kept and, from the five between, only 3 and 5.
    // With no reply there is no reply line.
    EXPECT_EQ(SessionSummaries::digest(session(3), seven),
              "### 3\ntitle: Fix login\nfirst request: request 1\nlater request: request 3\n"
              "later request: request 5\nlast request: request 7");
    // One character over the limit: 400 are kept and an ellipsis is added. Two requests give a
    // first and a last, with no later one between.
    const QString long_ = QString("x").repeated(401);
    EXPECT_EQ(SessionSummaries::digest(session(4), {{"user", long_}, {"user", "two"}}),
              "### 4\ntitle: Fix login\nfirst request: " + long_.left(400) + QChar(0x2026) +
                  "\nlast request: two");
}

TEST(SessionSummaries, RepliesAreReadLineByLineForTheIdsAsked) {
    // Both lines for 12 give the same label, once the heading marks and the full stop are dropped.
    // The quoted line for 7 does not displace the label read before it, 99 is not among the ids
    // asked, and 8 gets no entry because nothing is left inside its quotes.
    const auto labels = SessionSummaries::parse(
        "12\tFixed login redirect loop\n\n### 12 - Fixed login redirect loop.\n"
        "7: \"Added dark mode toggle.\"\n\"7\tquoted id\n99\tnot asked\nnothing here\n8\t\"\"",
        {7, 8, 12});
    EXPECT_EQ(labels, (std::map<qint64, QString>{{7, "Added dark mode toggle"},
                                                 {12, "Fixed login redirect loop"}}));
}

class SessionSummariesRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        script("on print\nlabels");
        std::vector<std::pair<SessionDocument, QString>> documents;
        // The times rise with i, so s9 is the newest session and s0 the oldest.
        for (int i = 0; i < 10; ++i)
            documents.push_back(
                {IndexTestKit::document("codex", QString("s%1").arg(i),
                                        {QString("request %1").arg(i), "reply"}, 1700000000 + i),
                 "st"});
        index.apply("codex", std::nullopt, documents);
        SessionSummaries::resume();
    }

    void TearDown() override {
        // The loop works on `index` and calls back through `this`, so it must have ended before
        // the fixture's members are destroyed.
        EXPECT_TRUE(waitUntil([] { return !SessionSummaries::isWriting(); }));
    }

    void script(const QString& text) { IndexTestKit::write(home + "/script", text.toUtf8()); }

    void write() {
        SessionSummaries::write(index, [this] { return std::optional(engine); });
    }

    // Returns what follows the given first word on each matching line. A log that does not exist
    // gives an empty list, which is how an engine that never started shows.
    QStringList log(const QString& kind) {
        QFile file(home + "/engine.log");
        QStringList out;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith(kind.toUtf8() + ' '))
                    out << QString::fromUtf8(line.mid(kind.size() + 1));
        return out;
    }

    // Stands first because members are initialised in the order of declaration and the ones below
    // build their paths from it.
    const QString home = TestEnvironment::home();
    // Set before the index exists: the first index of the process starts its queues' threads,
    // which read the environment as they start (getenv), and a variable added meanwhile
    // (setenv) may move the environment out from under them.
    const bool engineEnvironment = [this] {
        TestEnvironment::setEnv("DEEP_SEARCH_FAKE_SCRIPT", (home + "/script").toStdString());
        TestEnvironment::setEnv("DEEP_SEARCH_FAKE_LOG", (home + "/engine.log").toStdString());
        return true;
    }();
    SessionIndex index{home + "/sessions.db"};
    SessionSummaries::Runtime engine{TestEnvironment::fake("deep-search-engine"), home + "/agent",
                                     "gpt-6-luna"};
};

TEST_F(SessionSummariesRunTest, LabelsEverySessionEightAtATimeThroughOneEngineRunEach) {
    write();
    write(); // joins the loop that runs
    ASSERT_TRUE(waitUntil([] { return !SessionSummaries::isWriting(); }));
    EXPECT_EQ(log("start").size(), 2); // 8, then 2
    EXPECT_TRUE(index.unsummarized(8).empty());
    const auto newest = index.session(QStringLiteral("codex:s9"));
    // The fake engine labels each session with its own ref, so a label stored on the wrong session
    // would be noticed.
    EXPECT_EQ(newest->summary, QString("Label %1").arg(newest->ref));

    QStringList arguments = SessionSummaries::arguments("gpt-6-luna");
    EXPECT_EQ(arguments.size(), 15);
    EXPECT_EQ(arguments.last(), "--");
    // The log holds the arguments of both runs; the first fifteen are the first run's. A newline
    // inside an argument is logged as a backslash and an n, so the expected ones are rewritten in
    // the same way.
    EXPECT_EQ(log("arg").mid(0, 15), arguments.replaceInStrings("\n", "\\n"));
    EXPECT_TRUE(log("env").contains("PI_CODING_AGENT_DIR=" + home + "/agent"));
    // The message is the eight digests, newest first, one blank line apart, on standard input.
    const QString message = log("message").first();
    EXPECT_TRUE(message.startsWith(QString("### %1\\ntitle: request 9").arg(newest->ref)));
    // Eight digests have seven gaps between them.
    EXPECT_EQ(message.count("\\n\\n### "), 7);
}

TEST_F(SessionSummariesRunTest, AStoppedLoopNeverAsksAndAFailedRunStoresNothing) {
    SessionSummaries::stop();
    write();
    ASSERT_TRUE(waitUntil([] { return !SessionSummaries::isWriting(); }));
    EXPECT_TRUE(log("start").isEmpty());

    SessionSummaries::resume();
    // The labels are printed before the engine exits with 1, so it is the exit status that makes
    // the loop discard them.
    script("on print\nlabels\nexit 1");
    write();
    ASSERT_TRUE(waitUntil([] { return !SessionSummaries::isWriting(); }));
    // One start, not two: after a failed run the loop ends without trying the second batch.
    EXPECT_EQ(log("start").size(), 1);
    EXPECT_EQ(index.unsummarized(20).size(), 10u);

    // A reply naming one session of the batch labels it; the others get an empty label.
    const qint64 ref = index.session(QStringLiteral("codex:s9"))->ref;
    script(QString("on print\nout 99999\tnot asked\nout %1\tOnly this one").arg(ref));
    write();
    ASSERT_TRUE(waitUntil([] { return !SessionSummaries::isWriting(); }));
    EXPECT_EQ(index.session(QStringLiteral("codex:s9"))->summary, "Only this one");
    EXPECT_EQ(index.session(QStringLiteral("codex:s8"))->summary, "");
}

TEST_F(SessionSummariesRunTest, ABatchThatCannotBeStoredIsNotAskedAgain) {
    // The trigger makes only updates of the summary fail, so sessions can still be read and
    // offered for labelling.
    IndexTestKit::sql(home + "/sessions.db",
                      "CREATE TRIGGER refuse BEFORE UPDATE OF summary ON sessions "
                      "BEGIN SELECT RAISE(ABORT, 'read only'); END;");
    write();
    ASSERT_TRUE(waitUntil([] { return !SessionSummaries::isWriting(); }));
    // The sessions stay without labels, so a loop that merely took the next unlabelled ones would
    // ask about the same eight for ever.
    EXPECT_EQ(log("start").size(), 1);
}

} // namespace

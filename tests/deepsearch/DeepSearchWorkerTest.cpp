// The worker against the scripted fake engine: the event order, the RPC messages it writes, and
// its timers stepped on a fake scheduler.
#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/LocalDeepSearch.h"
#include "deepsearch/LockedScheduler.h"
#include "index/IndexTestKit.h"
#include "index/SessionIndex.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Events = std::vector<DeepSearchEvent>;

// Builds one script step: the fake engine prints what follows "out " as a line of its output. The
// arguments go in as raw JSON, so they must already be a valid object. Both values are filled in
// by one arg() call, so a percent sign with a digit inside a value is not taken for a placeholder.
QString toolCall(const QString& name, const QString& arguments) {
    return QStringLiteral(R"(out {"type":"message_update","assistantMessageEvent":{"type":)"
                          R"("toolcall_end","toolCall":{"name":"%1","arguments":%2}}})")
        .arg(name, arguments);
}

// The reply that lets a turn go on. The worker wants the boolean true here; the failure table
// shows that the string "yes" counts as a refusal.
const QString accepted =
    QStringLiteral(R"(out {"type":"response","command":"prompt","success":true})");
// Marks the end of a turn. A script without it leaves the question open, which the tests for
// aborts and deadlines build on.
const QString settled = QStringLiteral(R"(out {"type":"agent_settled"})");

// The text is put into a JSON string unescaped, so a caller writes a line break as a backslash and
// an n.
QString textEnd(const QString& text) {
    return QStringLiteral(
               R"(out {"type":"message_update","assistantMessageEvent":{"type":"text_end","content":"%1"}})")
        .arg(text);
}

// True once the last event is an answer or a failure. Status lines may come before it, so this is
// what the tests wait for.
bool final(const Events& events) {
    return !events.empty() && events.back().kind != DeepSearchEvent::Kind::status;
}

class DeepSearchWorkerTest : public ::testing::Test {
protected:
    // The variables must be set before the engine is started, since a child process takes its
    // environment at launch. The one indexed session mentions the login page, so keyword searches
    // and tool calls can both find it; its key and number are kept in alpha for building scripts
    // and expected events.
    void SetUp() override {
        TestEnvironment::setEnv("DEEP_SEARCH_FAKE_SCRIPT", (home + "/script").toStdString());
        TestEnvironment::setEnv("DEEP_SEARCH_FAKE_LOG", (home + "/engine.log").toStdString());
        index = std::make_unique<SessionIndex>(home + "/sessions.db");
        index->apply("claude-code", std::nullopt,
                     {{IndexTestKit::document("claude-code", "alpha",
                                              {"fix the login page", "fixed the redirect"}),
                       "st"}});
        alpha = *index->session(QStringLiteral("claude-code:alpha"));
    }

    // Ends the engine while the index, scheduler, clock and fixture that it refers to still exist.
    // The member order gives the same guarantee: engine is declared after them and is therefore
    // destroyed before them.
    void TearDown() override { engine.reset(); }

    void script(const QStringList& lines) {
        IndexTestKit::write(home + "/script", lines.join('\n').toUtf8());
    }

    // Builds the engine under test around the fake executable, or around another one. The
    // callbacks read the fixture's flags at the time they are called, so a test can change a flag
    // between two questions. Time comes from the fake scheduler, so the 60 and 300 second timers
    // fire only when a test advances it.
    void start(const QString& executable = TestEnvironment::fake("deep-search-engine")) {
        AgentDeepSearch::Options options;
        options.setUp = [this] {
            return setUpSucceeds.load();
        };
        options.configuration = [this] {
            return configuration.load();
        };
        options.setUpStep = [] {
            return QStringLiteral("Sign in, then ask again.");
        };
        options.sessionTool = QStringLiteral("/usr/bin/true");
        options.scheduler = &scheduler;
        options.clock = &clock;
        engine = std::make_unique<AgentDeepSearch>(
            AgentDeepSearch::Runtime{executable, home + "/tools.ts", std::nullopt, home + "/agent"},
            options);
    }

    // The callback shares ownership of the list, so an event that arrives after a test has let go
    // of its copy still has somewhere to go. Cancel functions are kept in the order of asking:
    // cancels[0] belongs to the first question and cancels.back() to the latest.
    std::shared_ptr<Events> ask(const QString& question,
                                const std::vector<DeepSearchTurn>& history = {}) {
        auto events = std::make_shared<Events>();
        cancels.push_back(
            engine->search(question, history, *index,
                           [events](const DeepSearchEvent& e) { events->push_back(e); }));
        return events;
    }

    // Returns what follows the kind on each matching log line. A line with the kind alone gives an
    // empty string and still counts, so the size of the list tells how often something happened.
    // While the file does not exist the list is empty, which lets tests poll before the engine has
    // written anything.
    QStringList log(const QString& kind) {
        QFile file(home + "/engine.log");
        QStringList out;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.startsWith(kind.toUtf8() + ' ') || line == kind.toUtf8())
                    out << QString::fromUtf8(line.mid(kind.size() + 1));
        return out;
    }

    // The kinds of the RPC messages the engine received, in order.
    QStringList inputs() {
        // Looks for the compact form of the type field, without spaces; messages of other types
        // are passed over.
        QStringList kinds;
        for (const QString& line : log("input"))
            for (const char* kind : {"new_session", "prompt", "abort"})
                if (line.contains(QStringLiteral("\"type\":\"%1\"").arg(kind)))
                    kinds << kind;
        return kinds;
    }

    const QString home = TestEnvironment::home();
    LockedScheduler scheduler;
    FakeClock clock;
    // These two are atomic so that the callbacks may read them on another thread while a test
    // assigns them.
    std::atomic<bool> setUpSucceeds{true};
    std::atomic<int> configuration{1};
    std::unique_ptr<SessionIndex> index;
    IndexedSession alpha;
    std::unique_ptr<AgentDeepSearch> engine;
    std::vector<DeepSearchEngine::Cancel> cancels;
};

TEST_F(DeepSearchWorkerTest, StatusLinesThenTheReportAndAFollowUpInTheHeldThread) {
    const QString ref = QString::number(alpha.ref);
    // Each tool call but the report gives a status line. The report supplies the answer, whose
    // outer spaces are trimmed, and its session number is turned back into a key.
    script(
        {"on prompt", accepted, toolCall("search_sessions", R"({"query":"login page"})"),
         toolCall("read_session", QStringLiteral(R"({"id":%1})").arg(ref)),
         toolCall("report",
                  QStringLiteral(
                      R"({"answer":" You fixed it. ","sessions":[{"id":%1,"why":"the redirect"}]})")
                      .arg(ref)),
         settled});
    start();
    auto first = ask("where did I fix the login page");
    ASSERT_TRUE(waitUntil([&] { return final(*first); }));
    EXPECT_EQ(*first,
              (Events{DeepSearchEvent::status("Searching for \u201Clogin page\u201D"),
                      DeepSearchEvent::status("Reading \u201Cfix the login page\u201D"),
                      DeepSearchEvent::answer("You fixed it.", {{alpha.key, "the redirect"}},
                                              "Searched this computer")}));
    // The fake logs one argument per line with line breaks escaped, so the expected list gets the
    // same replacement before it is compared.
    EXPECT_EQ(log("arg"),
              AgentDeepSearch::rpcArguments(
                  AgentDeepSearch::Runtime{{}, home + "/tools.ts", std::nullopt, home + "/agent"})
                  .replaceInStrings("\n", "\\n"));
    EXPECT_EQ(log("env"),
              (QStringList{"CORVANE_SESSION_TOOL=/usr/bin/true", "CORVANE_CONNECTORS_BRIDGE unset",
                           "PI_CODING_AGENT_DIR=" + home + "/agent"}));

    // The engine holds exactly this thread: the follow-up goes alone.
    auto second =
        ask("and when", {{"where did I fix the login page", "You fixed it.", {alpha.key}}});
    ASSERT_TRUE(waitUntil([&] { return final(*second); }));
    // The history passed in equals the exchange the engine has just had: same question, same
    // answer, same session. So there is no new_session between the prompts, the earlier turns are
    // not repeated in the text, and one process serves both.
    EXPECT_EQ(inputs(), (QStringList{"prompt", "prompt"}));
    const QStringList prompts = log("input");
    EXPECT_TRUE(prompts[0].contains("Question: where did I fix the login page"));
    EXPECT_TRUE(prompts[1].contains("Now the person asks: and when"));
    EXPECT_FALSE(prompts[1].contains("The conversation so far"));
    EXPECT_EQ(log("start").size(), 1);
}

TEST_F(DeepSearchWorkerTest, ANewQuestionAbortsTheTurnAndStartsANewConversation) {
    // The first block accepts the prompt but never settles, so the first question is still open
    // when the second arrives.
    script({"on prompt", accepted, "on prompt", accepted, textEnd("Here it is."), settled});
    start();
    auto first = ask("first question");
    ASSERT_TRUE(waitUntil([&] { return inputs() == QStringList{"prompt"}; }));
    auto second = ask("second question", {{"earlier", "an answer", {alpha.key}}});
    ASSERT_TRUE(waitUntil([&] { return final(*second); }));
    // A replaced question hears nothing more, not even a failure.
    EXPECT_TRUE(first->empty());
    EXPECT_EQ(*second,
              (Events{DeepSearchEvent::answer("Here it is.", {}, "Searched this computer")}));
    // The order matters: the running turn is aborted first, then the old conversation is dropped,
    // and only then is the new prompt sent. The engine no longer knows the earlier turns at that
    // point, so they travel inside the prompt.
    EXPECT_EQ(inputs(), (QStringList{"prompt", "abort", "new_session", "prompt"}));
    EXPECT_TRUE(log("input").last().contains(
        "The conversation so far:\\nPerson: earlier\\nYou: an answer"));
}

TEST_F(DeepSearchWorkerTest, CancellingSendsNothingAndAbortsOnlyAQuestionBeingAnswered) {
    // The pause before the abort settles keeps the second question waiting long enough to be
    // cancelled before it was ever sent.
    script({"on prompt", accepted, "on abort", "sleep 300", settled, "on prompt", accepted,
            textEnd("Third."), settled, "on prompt", accepted});
    start();
    auto first = ask("first");
    ASSERT_TRUE(waitUntil([&] { return inputs() == QStringList{"prompt"}; }));
    auto second = ask("second"); // waits while the first is aborted
    cancels.back()();
    auto third = ask("third");
    ASSERT_TRUE(waitUntil([&] { return final(*third); }));
    EXPECT_TRUE(first->empty());
    EXPECT_TRUE(second->empty());
    // Three questions but only two prompts: the cancelled second one leaves no message of its own.
    EXPECT_EQ(inputs(), (QStringList{"prompt", "abort", "new_session", "prompt"}));

    cancels[0](); // long finished: nothing happens
    // This history matches the thread the engine holds, so the fourth question adds just a prompt,
    // the fifth message. Cancelling it while it runs adds an abort, the sixth.
    auto fourth = ask("fourth", {{"third", "Third.", {}}});
    ASSERT_TRUE(waitUntil([&] { return inputs().size() == 5; }));
    cancels.back()();
    ASSERT_TRUE(waitUntil([&] { return inputs().size() == 6; }));
    EXPECT_EQ(inputs().last(), "abort");
    EXPECT_TRUE(fourth->empty());
}

TEST_F(DeepSearchWorkerTest, AnEngineThatExitsMidTurnGivesItsTextAndIsStartedAgain) {
    // The process ends with an error code before it settles. Text that was already complete is
    // still given as the answer, trimmed, instead of a failure.
    script({"on prompt", accepted, textEnd("  Half an answer\\n"), "exit 3"});
    start();
    auto first = ask("first");
    ASSERT_TRUE(waitUntil([&] { return final(*first); }));
    EXPECT_EQ(*first,
              (Events{DeepSearchEvent::answer("Half an answer", {}, "Searched this computer")}));
    auto second = ask("second");
    ASSERT_TRUE(waitUntil([&] { return final(*second); }));
    EXPECT_EQ(log("start").size(), 2);
    EXPECT_EQ(inputs(), (QStringList{"prompt", "prompt"})); // a fresh engine needs no new session
}

TEST_F(DeepSearchWorkerTest, TheDeadlineHoldsThroughAWarmUpAndTerminatesTheEngine) {
    script({"on prompt", accepted, toolCall("search_sessions", R"({"query":"x"})"), "on prompt"});
    start();
    auto first = ask("first");
    // Both conditions are needed: the status line shows that the turn is running, and time may
    // only be advanced once the deadline is armed, or the step would pass without effect.
    ASSERT_TRUE(waitUntil([&] { return !first->empty() && scheduler.armed(60s); }));
    engine->prepare(); // arms the idle timer
    ASSERT_TRUE(waitUntil([&] { return scheduler.armed(300s); }));
    // 59 seconds leave the deadline one second short, so the next step of 1 second must fire it.
    // If arming the 300 second idle timer had replaced or restarted the deadline, no failure would
    // come at 60.
    scheduler.advance(59s);
    // Delivers events that are already queued; without this, a failure sent too early could go
    // unnoticed by the check below.
    QCoreApplication::processEvents();
    EXPECT_FALSE(final(*first));
    scheduler.advance(1s);
    ASSERT_TRUE(waitUntil([&] { return final(*first); }));
    EXPECT_EQ(first->back(), DeepSearchEvent::failed("Deep Search took too long. Ask again."));
    auto second = ask("second");
    // A second start shows that the engine which overran was ended and not used again.
    ASSERT_TRUE(waitUntil([&] { return log("start").size() == 2; }));
}

TEST_F(DeepSearchWorkerTest, TheDeadlineAlsoEndsAWaitForAnAbortTheEngineIgnores) {
    // An "on abort" with no steps after it makes the fake stay silent, so the turn never settles
    // and the second question cannot be sent.
    script({"on prompt", accepted, "on abort"});
    start();
    ask("first");
    ASSERT_TRUE(waitUntil([&] { return inputs() == QStringList{"prompt"}; }));
    auto second = ask("second");
    // Two messages, the prompt and the abort, mean that the second question is now waiting. Its
    // time runs during that wait as well, so it fails after 60 seconds instead of hanging.
    ASSERT_TRUE(waitUntil([&] { return inputs().size() == 2 && scheduler.armed(60s); }));
    scheduler.advance(60s);
    ASSERT_TRUE(waitUntil([&] { return final(*second); }));
    EXPECT_EQ(second->back(), DeepSearchEvent::failed("Deep Search took too long. Ask again."));
}

TEST_F(DeepSearchWorkerTest, AnIdleEngineIsClosedAndAChangedConfigurationRestartsIt) {
    script({"on prompt", accepted, textEnd("Done."), settled});
    start();
    auto first = ask("first");
    // The idle timer is armed after the answer, so the test waits for both before it moves the
    // time.
    ASSERT_TRUE(waitUntil([&] { return final(*first) && scheduler.armed(300s); }));
    scheduler.advance(300s);
    // The idle engine is closed by ending its input, which the fake logs as "eof". The next
    // question then starts a new process.
    ASSERT_TRUE(waitUntil([&] { return log("eof").size() == 1; }));
    auto second = ask("second");
    ASSERT_TRUE(waitUntil([&] { return final(*second); }));
    EXPECT_EQ(log("start").size(), 2);

    configuration = 2; // settings rewritten between two questions
    // The history matches the held thread, so the changed configuration is the only reason for a
    // third start. Each fresh process begins with an empty conversation, which is why no
    // new_session appears below.
    auto third = ask("third", {{"second", "Done.", {}}});
    ASSERT_TRUE(waitUntil([&] { return final(*third); }));
    EXPECT_EQ(log("start").size(), 3);
    EXPECT_EQ(inputs(), (QStringList{"prompt", "prompt", "prompt"}));
}

TEST_F(DeepSearchWorkerTest, LinesSplitAcrossReadsAndNoiseBetweenThemAreReadOnce) {
    // One noise line is not JSON at all, the other is valid JSON but no object; both must be
    // skipped without ending the turn. mid(4) cuts off "out " so that "half" can send the same
    // line in pieces. A piece read twice would show up as a repeated status line.
    script({"on prompt", accepted, "out warming up", "out [1,2]",
            "half " + toolCall("search_sessions", R"({"query":"login"})").mid(4),
            "half " + toolCall("report", R"({"answer":"Found.","sessions":[]})").mid(4), settled});
    start();
    auto events = ask("login");
    ASSERT_TRUE(waitUntil([&] { return final(*events); }));
    EXPECT_EQ(*events, (Events{DeepSearchEvent::status("Searching for \u201Clogin\u201D"),
                               DeepSearchEvent::answer("Found.", {}, "Searched this computer")}));
}

// Each failure's sentence closes with what the person can do about it.
TEST_F(DeepSearchWorkerTest, FailuresGiveTheirSentencesAndWhatToDoNext) {
    struct Case {
        const char* name;
        QStringList script;
        bool setUp;
        QString sentence;
    };
    // A turn that ends in a model error. The start of the message decides the advice: a connection
    // error asks the person to check the network, 429 and 502 say the gateway is busy, and 400
    // gives only "Ask again".
    const auto errorEnd = [](const char* message) {
        return QStringLiteral(R"(out {"type":"message_end","message":{"role":"assistant",)"
                              R"("stopReason":"error","errorMessage":"%1"}})")
            .arg(QString::fromUtf8(message));
    };
    const QString retry = "Ask again. If it fails again, quit and reopen Corvane.";
    // In the unreachable case the text "partial" arrives before the error and is not shown: a
    // reported error outweighs text, unlike an engine that simply exits.
    const std::vector<Case> cases{
        {"set-up fails", {}, false, "Deep Search couldn't start. Sign in, then ask again."},
        {"prompt refused",
         {"on prompt", R"(out {"type":"response","command":"prompt","success":"yes"})"},
         true,
         "Deep Search couldn't start. " + retry},
        {"gateway unreachable",
         {"on prompt", accepted, textEnd("partial"), errorEnd("Connection error."), settled},
         true,
         "Deep Search couldn't reach the model. Check that this computer is online, then ask "
         "again."},
        {"gateway busy",
         {"on prompt", accepted, errorEnd("429 Too many requests"), settled},
         true,
         "Deep Search couldn't reach the model. The gateway is busy or having trouble. Ask again "
         "in a minute."},
        {"gateway failing",
         {"on prompt", accepted, errorEnd("502 Bad gateway"), settled},
         true,
         "Deep Search couldn't reach the model. The gateway is busy or having trouble. Ask again "
         "in a minute."},
        {"model refused the request",
         {"on prompt", accepted, errorEnd("400 Unsupported parameter"), settled},
         true,
         "Deep Search couldn't reach the model. Ask again."},
        {"no words",
         {"on prompt", accepted, settled},
         true,
         "Deep Search stopped before it found an answer. Ask again."},
        // Held whole, a line that never ends would fill memory: it ends the engine instead.
        {"a line past the cap",
         {"on prompt", accepted, "flood 80"},
         true,
         "Deep Search stopped before it found an answer. Ask again."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script and the flag are set before the engine starts, and the engine is destroyed at
        // the end of each round, so no process carries over into the next case.
        script(c.script);
        setUpSucceeds = c.setUp;
        start();
        auto events = ask("question");
        ASSERT_TRUE(waitUntil([&] { return final(*events); }));
        EXPECT_EQ(*events, (Events{DeepSearchEvent::failed(c.sentence)}));
        engine.reset();
    }
    // Eight cases, less the one whose set-up fails before any process is launched.
    EXPECT_EQ(log("start").size(), 7); // none for the failed set-up
}

TEST_F(DeepSearchWorkerTest, AnEngineThatCannotRunLeavesTheQuestionsToTheKeywordEngineSayingWhy) {
    // The app's own launcher, alone in its folder (no runtime of its own beside it), where the
    // system's node is older than the engine needs.
    const QString launcher = home + "/engine/bin/pi";
    QDir().mkpath(home + "/engine/bin");
    // The copy needs CORVANE_SOURCE_DIR to point at the source tree, and fails if the target
    // already exists.
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("CORVANE_SOURCE_DIR") +
                                "/src/resources/deep-search/engine/bin/pi",
                            launcher));
    const QString old = home + "/old-node";
    QDir().mkpath(old);
    // Prints an old version when asked for it and exits with 3 in every case, so only the printed
    // text tells the version.
    IndexTestKit::write(old + "/node",
                        "#!/bin/sh\n[ \"$1\" = --version ] && echo v18.19.0\nexit 3\n");
    QFile::setPermissions(old + "/node", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The folder with the old node comes first, so it is found before any other. This must be done
    // before start(), as the launcher inherits the path.
    TestEnvironment::setEnv("PATH", (old + ":/usr/bin:/bin").toStdString());
    // One that crashes with a long tale, and one that ends without a word.
    const QString crashing = home + "/crashing";
    IndexTestKit::write(crashing, "#!/bin/sh\necho 'node:internal/modules/cjs/loader:1080' >&2\n"
                                  "echo \"Error: Cannot find module 'pi.js'\" >&2\nexit 1\n");
    const QString silent = home + "/silent";
    IndexTestKit::write(silent, "#!/bin/sh\nexit 127\n");
    for (const QString& script : {crashing, silent})
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    // The launcher's own explanation is passed on in the note, but the crashing script's raw error
    // output is not: it gets the same general sentence as the silent one. A missing file is told
    // apart from one that fails to run.
    const struct {
        QString executable;
        QString note;
    } cases[] = {
        {launcher, "Keyword matches only: The Deep Search engine needs Node.js 20.6 or newer; this "
                   "is v18.19.0, and its own runtime is not installed"},
        {crashing, "Keyword matches only: Deep Search's engine couldn't start"},
        {silent, "Keyword matches only: Deep Search's engine couldn't start"},
        {home + "/gone", "Keyword matches only: Deep Search's engine isn't installed"},
    };
    for (const auto& [executable, note] : cases) {
        SCOPED_TRACE(executable.toStdString());
        start(executable);
        // Asking twice checks that the fallback, and its reason, last beyond the first failed
        // start.
        for (const char* question : {"login page", "the login page again"}) {
            auto events = ask(question, {{"earlier", "answer", {}}});
            ASSERT_TRUE(waitUntil([&] { return final(*events); }));
            // A single event of the answer kind: the person gets keyword results with a note, not
            // a failure and not a status line first.
            ASSERT_EQ(events->size(), 1u);
            const DeepSearchEvent& answer = events->front();
            EXPECT_EQ(answer.kind, DeepSearchEvent::Kind::answer);
            EXPECT_EQ(answer.searched, note);
            ASSERT_EQ(answer.results.size(), 1u);
            EXPECT_EQ(answer.results.front().key, "claude-code:alpha");
        }
        engine.reset();
    }
}

TEST_F(DeepSearchWorkerTest, ARefusedNewSessionFailsTheQuestionWaitingForIt) {
    // The first turn succeeds, so the engine is running and holds a thread when the new session is
    // refused.
    script({"on prompt", accepted, textEnd("One."), settled, "on new_session",
            R"(out {"type":"response","command":"new_session","success":false})"});
    start();
    auto first = ask("first");
    ASSERT_TRUE(waitUntil([&] { return final(*first); }));
    // This history does not match that thread, so a new session has to be opened before the prompt
    // can go out.
    auto other = ask("another thread", {{"unrelated", "answer", {}}});
    ASSERT_TRUE(waitUntil([&] { return final(*other); }));
    EXPECT_EQ(*other, (Events{DeepSearchEvent::failed(
                          "Deep Search couldn't start. Ask again. If it fails again, quit and "
                          "reopen Corvane.")}));
    // No prompt follows the refusal. Sending it anyway would put the question into the old
    // conversation.
    EXPECT_EQ(inputs(), (QStringList{"prompt", "new_session"}));
}

} // namespace

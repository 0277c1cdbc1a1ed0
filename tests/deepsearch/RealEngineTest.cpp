// Deep Search and the session summaries with the real agent engine (the Pi coding agent from the
// npm test peers), its session-tools extension and the stand-in CLI's loopback gateway.
#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/EngineSetUp.h"
#include "deepsearch/StandInGateway.h"
#include "index/IndexTestKit.h"
#include "index/SessionIndex.h"
#include "index/SessionSummaries.h"
#include "platform/Json.h"
#include "support/StandInLog.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using Events = std::vector<DeepSearchEvent>;

// Every test gets its own gateway, index and set-up, but no engine: a test calls startEngine
// itself, so that it can first change the environment or `runtime`. Both are taken up when the
// engine is made, and a later change to them would come too late for it.
class RealEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        bundle = qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/resources";
        // A skip in SetUp keeps the test body from running, but TearDown still runs. It then finds
        // `engine` and `gateway` null, and resetting a null pointer does nothing.
        if (!AgentDeepSearch::bundledExecutable(bundle))
            GTEST_SKIP() << "the agent engine is not in the build: tests/npm/node_modules lacks "
                            "the Pi coding agent (npm was unreachable during setup)";
        ASSERT_FALSE(TestEnvironment::pelm().isEmpty());
        gateway = std::make_unique<StandInGateway>(TestEnvironment::pelm());
        baseURL = gateway->baseURL();
        ASSERT_FALSE(baseURL.isEmpty());
        // Set before anything else is started, since child processes inherit the environment as it
        // stands when they start.
        TestEnvironment::setEnv("PELM_CORVANE_BASE_URL", baseURL.toStdString());

        index = std::make_unique<SessionIndex>(SessionIndex::defaultPath());
        // The two sessions share no telling words: one speaks of the flux capacitor, the other of
        // refund webhooks. A question about either can therefore be expected to bring back exactly
        // one result.
        index->apply(
            "claude-code", std::nullopt,
            {{IndexTestKit::document("claude-code", "flux",
                                     {"the flux capacitor overheats after the refactor",
                                      "Capped the flux capacitor's duty cycle", "ship it", "done"}),
              "st"},
             {IndexTestKit::document("claude-code", "billing",
                                     {"refund webhook retries", "Keyed the handler on event id"}),
              "st"}});

        EngineSetUp::Services services = EngineSetUp::standard();
        // Only the search for the CLI is replaced; the other services stay the standard ones. The
        // fixed path and search path keep the result from depending on what is installed on the
        // machine.
        services.locateCLI = [] {
            ResolvedCLI cli;
            cli.path = TestEnvironment::pelm();
            cli.searchPath = "/usr/bin:/bin";
            return std::optional<ResolvedCLI>(cli);
        };
        setUp = std::make_unique<EngineSetUp>(services);
        // The engine's options can run set-up on this same folder again. The key test counts one
        // key after its first question, so repeating set-up must not make another.
        ASSERT_TRUE(setUp->setUp(folder));
        runtime = AgentDeepSearch::runtime(bundle, TestEnvironment::home(), folder);
        ASSERT_TRUE(runtime);
    }

    void TearDown() override {
        // The engine ends before the gateway it talks to, and before the members its callbacks
        // reach through `this`.
        engine.reset();
        gateway.reset();
    }

    void startEngine() {
        AgentDeepSearch::Options options;
        // The three callbacks capture `this` and look up `setUp` only when called, so the
        // fixture's set-up must outlive the engine.
        options.setUp = [this] {
            return setUp->setUp(folder);
        };
        options.configuration = [this] {
            return setUp->configuration();
        };
        options.refused = [this] {
            return setUp->refused();
        };
        // The session tools, counting each time they start.
        IndexTestKit::write(toolLog + ".sh", "#!/bin/sh\necho \"$*\" >> '" + toolLog.toUtf8() +
                                                 "'\nexec '" + QByteArray(SESSION_TOOL) +
                                                 "' \"$@\"\n");
        // A script started through its #! line needs the read permission too, because the shell
        // opens the file itself.
        QFile::setPermissions(toolLog + ".sh", QFile::ReadOwner | QFile::ExeOwner);
        // The wrapper adds its arguments to toolLog as one line per start, then uses exec, so the
        // real tool takes over the same process and the engine's pipes lead straight to it.
        options.sessionTool = toolLog + ".sh";
        engine = std::make_unique<AgentDeepSearch>(*runtime, options);
    }

    Events ask(const QString& question, const std::vector<DeepSearchTurn>& history = {}) {
        // The callback shares ownership of the list. If the wait below runs out, an event that
        // arrives later still has a live list to go into after this method has returned.
        auto events = std::make_shared<Events>();
        engine->search(question, history, *index,
                       [events](const DeepSearchEvent& e) { events->push_back(e); });
        EXPECT_TRUE(waitUntil(
            [&] {
                // Status events only report progress; the first event of another kind, an answer
                // or a failure, ends the wait. On a timeout the events so far are returned,
                // possibly none, which is why tests check for an empty list.
                return !events->empty() && events->back().kind != DeepSearchEvent::Kind::status;
            },
            std::chrono::seconds(120)));
        return *events;
    }

    QByteArray standIn(const QStringList& words) {
        QProcess run;
        run.start(TestEnvironment::pelm(),
                  QStringList{"--quiet", "--output", "json", "corvane"} + words);
        EXPECT_TRUE(run.waitForFinished(30000));
        return run.readAllStandardOutput();
    }

    void lockKeys() {
        const Json keys = Json::parse(standIn({"keys", "list", "--limit", "100"}).toStdString());
        // The list is accepted either as a bare array or as an object that holds it under "data".
        const Json* list = keys.isArray() ? &keys : keys.find("data");
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // line.
        ASSERT_TRUE(list && list->isArray());
        for (const Json& key : list->toArray())
            standIn({"keys", "lock", key.find("id")->toQString()});
    }

    int keysMade() {
        int made = 0;
        // Counts the logged commands whose first two words are "keys create". The "keys list" and
        // "keys lock" commands that lockKeys runs land in the same log and are passed over.
        for (const QStringList& words :
             StandInLog::commands(TestEnvironment::home() + "/.local/state/pelm-standin"))
            made += words.mid(0, 2) == QStringList{"keys", "create"};
        return made;
    }

    QString bundle;
    QString baseURL;
    const QString toolLog = TestEnvironment::home() + "/session-tool";
    const QString folder = AgentDeepSearch::settingsFolder();
    std::unique_ptr<StandInGateway> gateway;
    std::unique_ptr<SessionIndex> index;
    std::unique_ptr<EngineSetUp> setUp;
    // Filled by SetUp; a test may still alter it until startEngine hands it to the engine.
    std::optional<AgentDeepSearch::Runtime> runtime;
    std::unique_ptr<AgentDeepSearch> engine;
};

TEST_F(RealEngineTest, AQuestionIsAnsweredFromTheSessionThatMentionsIt) {
    startEngine();
    const QString question = "where did I fix the flux capacitor";
    const Events events = ask(question);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], DeepSearchEvent::status("Searching for \u201C" + question + "\u201D"));
    EXPECT_EQ(events[1],
              DeepSearchEvent::status(
                  "Reading \u201Cthe flux capacitor overheats after the refactor\u201D"));
    const DeepSearchEvent& answer = events[2];
    EXPECT_EQ(answer.kind, DeepSearchEvent::Kind::answer);
    EXPECT_EQ(answer.text,
              "You worked on it in \u201Cthe flux capacitor overheats after the refactor\u201D.");
    ASSERT_EQ(answer.results.size(), 1u);
    // A key is the agent's name and the document's id joined by a colon.
    EXPECT_EQ(answer.results[0].key, "claude-code:flux");
    EXPECT_EQ(answer.searched, "Searched this computer");

    // A follow-up in the thread the engine holds is answered by the same engine.
    const Events followUp =
        ask("and the refund webhook", {{question, answer.text, {"claude-code:flux"}}});
    ASSERT_FALSE(followUp.empty());
    EXPECT_EQ(followUp.back().kind, DeepSearchEvent::Kind::answer);
    ASSERT_EQ(followUp.back().results.size(), 1u);
    EXPECT_EQ(followUp.back().results[0].key, "claude-code:billing");
    // Every tool call of both questions was answered by one session tool process.
    QFile log(toolLog);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // The whole log is compared: a second start would add a line, and a run for a single command
    // would have logged other arguments.
    EXPECT_EQ(log.readAll(), "--session-tool-server\n");
}

TEST_F(RealEngineTest, ConnectorsAreOfferedForLookUpsOnly) {
    const QString log = TestEnvironment::home() + "/bridge.log";
    // Must precede startEngine, so that the bridge, started further down the chain of processes,
    // inherits it.
    TestEnvironment::setEnv("CONNECTORS_BRIDGE_FAKE_LOG", log.toStdString());
    // The connectors are given as JSON naming a command and its arguments; here the command is a
    // fake bridge that logs the requests it gets.
    runtime->connectors = QString::fromStdString(
        Json::object({{"command", TestEnvironment::fake("connectors-bridge")},
                      {"args", Json::array({"corvane", "connectors", "bridge"})}})
            .write());
    startEngine();
    const Events looked = ask("github__search_issues flux capacitor");
    // The connector's status comes first and the answer last; the two events between them are
    // counted but not compared.
    ASSERT_EQ(looked.size(), 4u);
    EXPECT_EQ(looked[0], DeepSearchEvent::status("Checking GitHub"));
    EXPECT_EQ(looked[3].searched, "Searched this computer + GitHub");
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray requests = file.readAll();
    EXPECT_TRUE(requests.contains(R"("method":"initialize")"));
    EXPECT_TRUE(requests.contains(R"("name":"github__search_issues")"));

    // A tool that changes things is refused before it reaches the bridge.
    const Events refused = ask("github__create_issue flux capacitor");
    ASSERT_FALSE(refused.empty());
    // The status appears for the refused tool as well, so it does not show that a request was
    // sent. Only the bridge's log can tell that.
    EXPECT_EQ(refused[0], DeepSearchEvent::status("Checking GitHub"));
    EXPECT_EQ(refused.back().kind, DeepSearchEvent::Kind::answer);
    // Reading again from the start covers everything logged up to now, the first question's
    // requests included.
    file.seek(0);
    EXPECT_FALSE(file.readAll().contains("github__create_issue"));
}

TEST_F(RealEngineTest, TheEngineWorksInAPrivateFolderThatGoesWithIt) {
    // The engine leaves a session file in its working folder when a new session starts; it must
    // land neither in the shared temporary folder nor anywhere once the engine has ended.
    const QString temporary = TestEnvironment::home() + "/tmp";
    ASSERT_TRUE(QDir().mkpath(temporary));
    TestEnvironment::setEnv("TMPDIR", temporary.toStdString());
    const QDir runtimeFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    const auto engineFolders = [&] {
        return runtimeFolder.entryInfoList({"corvane-deep-search-*"}, QDir::Dirs | QDir::Hidden);
    };
    startEngine();
    ASSERT_EQ(ask("where did I fix the flux capacitor").back().kind, DeepSearchEvent::Kind::answer);
    // Asked without history, so this is not a follow-up: the engine has to start a new session,
    // which is the moment the file would be left behind.
    ASSERT_EQ(ask("and the refund webhook").back().kind, DeepSearchEvent::Kind::answer);

    const QFileInfoList folders = engineFolders();
    ASSERT_EQ(folders.size(), 1);
    // Masks out the owner's bits and requires the six for group and others to be clear.
    EXPECT_EQ(folders[0].permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther |
                                          QFile::ExeGroup | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(QDir(temporary).entryList({"*.jsonl"}, QDir::Files | QDir::Hidden), QStringList());

    engine.reset();
    // The folder may outlast the reset for a moment, so its removal is waited for; the lambda
    // lists the runtime folder afresh on each call.
    EXPECT_TRUE(waitUntil([&] { return engineFolders().isEmpty(); }, std::chrono::seconds(30)));
}

TEST_F(RealEngineTest, ARefusedKeyIsReplacedOnceAndTheQuestionStillAnswered) {
    startEngine();
    const QString question = "where did I fix the flux capacitor";
    ASSERT_EQ(ask(question).back().kind, DeepSearchEvent::Kind::answer);
    // The starting point for the counts below: set-up and the first question together made one
    // key.
    ASSERT_EQ(keysMade(), 1);

    // The account's keys are revoked: one new key is made and the question asked again with it.
    lockKeys();
    const Events renewed = ask(question);
    ASSERT_FALSE(renewed.empty());
    EXPECT_EQ(renewed.back().kind, DeepSearchEvent::Kind::answer);
    EXPECT_EQ(keysMade(), 2);

    // Refused again straight away: no more keys, and the person is told what to check.
    lockKeys();
    // The comparison is with the whole list: the failure is the only event, with no status before
    // it.
    EXPECT_EQ(ask(question), (Events{DeepSearchEvent::failed(AgentDeepSearch::keyWasRefused)}));
    EXPECT_EQ(keysMade(), 2);
}

TEST_F(RealEngineTest, ASummaryBatchWritesLabelsIntoTheIndex) {
    // This local `engine` hides the fixture's pointer, which stays null here. Summaries run the
    // executable themselves and need no AgentDeepSearch.
    const SessionSummaries::Runtime engine{runtime->executable, runtime->settings,
                                           AgentDeepSearch::summaryModel};
    // Stopping and resuming act on the class, not on an object, so a stop made earlier in the same
    // process would otherwise still hold.
    SessionSummaries::resume();
    // The labels are written after this call has returned, hence the wait on isWriting before the
    // index is read.
    SessionSummaries::write(*index, [engine] { return std::optional(engine); });
    ASSERT_TRUE(
        waitUntil([] { return !SessionSummaries::isWriting(); }, std::chrono::seconds(120)));
    EXPECT_EQ(index->session(QStringLiteral("claude-code:flux"))->summary,
              "Worked on the flux capacitor overheats after the refactor");
    EXPECT_EQ(index->session(QStringLiteral("claude-code:billing"))->summary,
              "Worked on refund webhook retries");
    // Nothing is left waiting for a label, so the batch covered both sessions.
    EXPECT_TRUE(index->unsummarized(8).empty());
}

} // namespace

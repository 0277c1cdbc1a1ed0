// Engine set-up against the stand-in CLI: when it runs the CLI, when it writes the settings,
// and what the three files hold.
#include "deepsearch/EngineSetUp.h"

#include "deepsearch/AgentDeepSearch.h"
#include "index/IndexTestKit.h"
#include "platform/ChildProcess.h"
#include "platform/Json.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// lstat looks at the entry itself, so a link would show its own mode and not its target's. The
// mask drops the file type bits, which leaves a value that compares directly with 0600 or 0700.
int mode(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.toLocal8Bit().constData(), &info), 0) << path.toStdString();
    return info.st_mode & 0777;
}

// A value-returning helper cannot use ASSERT, so a failed open is recorded as a test failure and
// the caller goes on with empty bytes.
QByteArray read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The members are public because the case tables below hold lambdas that reach them through an
// EngineSetUpTest reference, which protected access would refuse from a derived test class.
class EngineSetUpTest : public ::testing::Test {
public:
    void SetUp() override {
        if (TestEnvironment::pelm().isEmpty())
            GTEST_SKIP() << "no stand-in CLI in this build";
        TestEnvironment::setEnv("PELM_CORVANE_BASE_URL", std::string("http://127.0.0.1:9/v1"));
    }

    // The services capture the fixture, not copies of its fields: changing policy or cliFound
    // after make() takes effect at the next setUp() call. The result must therefore not outlive
    // the test.
    EngineSetUp make() {
        EngineSetUp::Services services = EngineSetUp::standard();
        services.readPolicy = [this] {
            return policy;
        };
        services.locateCLI = [this]() -> std::optional<ResolvedCLI> {
            if (!cliFound)
                return std::nullopt;
            ResolvedCLI cli;
            cli.path = TestEnvironment::pelm();
            cli.searchPath = "/usr/bin:/bin";
            return cli;
        };
        // The standard runner is copied out before the field is replaced, since a wrapper that
        // called services.run by reference would call itself. The command is noted before it runs,
        // so failing commands are listed too.
        auto run = services.run;
        services.run = [this, run](const ResolvedCLI& cli, const QStringList& command,
                                   const PolicySnapshot& snapshot) {
            commands << command.join(' ');
            return run(cli, command, snapshot);
        };
        // One clock serves every set-up a test makes, so advancing it moves the hold-off of them
        // all.
        services.clock = &clock;
        return EngineSetUp(services);
    }

    // This goes straight to the CLI and past the recording runner, so signing in or out leaves no
    // entry in commands. The outcome is dropped here and shows in what the next setUp() does.
    void pelm(const QStringList& command) {
        ChildProcess::capture(TestEnvironment::pelm(),
                              QStringList{"--quiet", "--output", "json", "corvane"} + command,
                              std::chrono::seconds(30));
    }

    const QString folder = TestEnvironment::home() + "/data/deep-search/agent";
    PolicySnapshot policy;
    bool cliFound = true;
    FakeClock clock;
    QStringList commands;
};

TEST_F(EngineSetUpTest, WritesOwnerOnlySettingsWithANewKeyOnceUnderAPolicy) {
    EngineSetUp setUp = make();
    EXPECT_TRUE(setUp.setUp(folder));
    // Joining with spaces loses the argument boundaries, so this checks the words and their order,
    // not how they are split into arguments.
    EXPECT_EQ(commands, (QStringList{"account status", "keys create --name Corvane for Mac "
                                                       "(search) --show-key"}));
    // The count starts at 0 and the first written settings make it 1. A caller can compare two
    // readings to learn that a running engine has old settings.
    EXPECT_EQ(setUp.configuration(), 1);
    EXPECT_EQ(mode(folder), 0700);
    for (const char* name : {"settings.json", "models.json", "auth.json"})
        EXPECT_EQ(mode(folder + "/" + name), 0600) << name;
    EXPECT_EQ(read(folder + "/settings.json"),
              R"({"defaultModel":"gpt-6.1-sol","defaultProvider":"corvane"})");
    // The comparison is byte for byte: keys in alphabetical order, no spaces, slashes escaped. The
    // apiKey here is just the word corvane, while the created key goes into auth.json.
    EXPECT_EQ(read(folder + "/models.json"),
              R"({"providers":{"corvane":{"api":"openai-responses","apiKey":"corvane",)"
              R"("baseUrl":"http:\/\/127.0.0.1:9\/v1","models":[{"contextWindow":272000,)"
              R"("id":"gpt-6.1-sol","maxTokens":32000,"name":"gpt-6.1-sol","reasoning":true},)"
              R"({"contextWindow":272000,"id":"gpt-6-luna","maxTokens":32000,"name":"gpt-6-luna",)"
              R"("reasoning":false}]}}})");
    // The key is not known beforehand, so the file is parsed and the key checked for being
    // non-empty instead of comparing the text.
    const Json auth = Json::parse(read(folder + "/auth.json").toStdString());
    EXPECT_EQ(auth.find("corvane")->find("type")->toString(), "api_key");
    EXPECT_FALSE(auth.find("corvane")->find("key")->toString().empty());
    EXPECT_EQ(AgentDeepSearch::configuredBaseURL(folder), "http://127.0.0.1:9/v1");

    // Confirmed under this policy: no CLI run, even with the files gone.
    QFile::remove(folder + "/auth.json");
    EXPECT_TRUE(setUp.setUp(folder));
    EXPECT_EQ(commands.size(), 2);
    // models.json still names the address, yet without auth.json the folder does not count as
    // configured.
    EXPECT_EQ(AgentDeepSearch::configuredBaseURL(folder), std::nullopt);

    // Another policy counts a change; confirming the settings again rewrites what is missing.
    policy.state = PolicySnapshot::State::waitingForManagedProfile;
    // Losing the ready policy counts as a change although nothing is written, which takes the
    // count from 1 to 2. No command runs either.
    EXPECT_FALSE(setUp.setUp(folder));
    EXPECT_EQ(setUp.configuration(), 2);
    policy.state = PolicySnapshot::State::unmanagedReady;
    EXPECT_TRUE(setUp.setUp(folder));
    // The removed auth.json means a new key is needed: two commands from the first set-up plus a
    // status check and a key creation make 4.
    EXPECT_EQ(commands.size(), 4);
    EXPECT_EQ(setUp.configuration(), 3);
}

TEST_F(EngineSetUpTest, TheGates) {
    struct Case {
        const char* name;
        std::function<void(EngineSetUpTest&)> arrange;
        bool result;
        QStringList commands;
        // Failing cases that name no reason expect Failure::other. A case that succeeds has to
        // give std::nullopt itself, or the default would be expected of it.
        std::optional<EngineSetUp::Failure> why = EngineSetUp::Failure::other;
    };
    using Failure = EngineSetUp::Failure;
    const QString create = "keys create --name Corvane for Mac (search) --show-key";
    // The expected commands show how far each case gets: none when the policy or the CLI is
    // missing, the status check alone when the account or address stops it, and both when the
    // created key comes back without its secret.
    const std::vector<Case> cases{
        {"not ready",
         [](EngineSetUpTest& t) {
             t.policy.state = PolicySnapshot::State::waitingForManagedProfile;
         },
         false,
         {},
         Failure::policy},
        {"no CLI", [](EngineSetUpTest& t) { t.cliFound = false; }, false, {}, Failure::noCLI},
        {"no secret",
         [](EngineSetUpTest&) {
             TestEnvironment::setEnv("PELM_STANDIN_SCENARIO",
                                     std::string(R"({"omit_secret":true})"));
         },
         false,
         {"account status", create}},
        {"plain http off this machine",
         [](EngineSetUpTest&) {
             // The loopback address in the other cases is plain http as well and passes. This one
             // stops before a key is created for it.
             TestEnvironment::setEnv("PELM_CORVANE_BASE_URL",
                                     std::string("http://gateway.example/v1"));
         },
         false,
         {"account status"}},
        {"account unknown, earlier settings kept",
         [](EngineSetUpTest& t) {
             // With the variable gone, the address can come from the earlier settings. The status
             // check fails with exit code 1, and the set-up still succeeds without creating a key.
             TestEnvironment::setEnv("PELM_CORVANE_BASE_URL", std::nullopt);
             TestEnvironment::setEnv(
                 "PELM_STANDIN_SCENARIO",
                 std::string(R"({"rules":[{"command":"account status","status":1}]})"));
             // ASSERT_TRUE leaves just this lambda, not the test, so the loop would still run the
             // case after a failed write.
             ASSERT_TRUE(
                 AgentDeepSearch::writeSettings(t.folder, "https://earlier.example/v1", "k"));
         },
         true,
         {"account status"},
         std::nullopt},
        {"account unknown, no settings",
         [](EngineSetUpTest&) {
             TestEnvironment::setEnv(
                 "PELM_STANDIN_SCENARIO",
                 std::string(R"({"rules":[{"command":"account status","status":1}]})"));
         },
         false,
         {"account status"}},
        // Last: it signs the stand-in out.
        {"signed out",
         [](EngineSetUpTest& t) {
             // The loop resets the folder, policy, variables and command list, but not the
             // account, so a case placed after this one would start signed out.
             t.pelm({"account", "logout"});
         },
         false,
         {"account status"},
         Failure::signedOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset comes before arrange, which may overwrite any of it, and the set-up is made
        // afresh afterwards so that no hold-off carries over from the case before.
        QDir(folder).removeRecursively();
        policy = PolicySnapshot{};
        cliFound = true;
        commands.clear();
        TestEnvironment::setEnv("PELM_CORVANE_BASE_URL", std::string("http://127.0.0.1:9/v1"));
        TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", std::nullopt);
        c.arrange(*this);
        EngineSetUp setUp = make();
        EXPECT_EQ(setUp.setUp(folder), c.result);
        EXPECT_EQ(commands, c.commands);
        // Even the case that succeeds stays at 0, because keeping earlier settings is no change.
        // The unready policy does not count here either, as no settings had been confirmed before
        // it.
        EXPECT_EQ(setUp.configuration(), 0);
        EXPECT_EQ(setUp.failure(), c.why);
    }
}

// The texts say to sign in or install the CLI and ask again: once the person has, their next
// question sets up at once, while the background stays held off. A CLI that fails holds off
// everyone, so that questions do not run it each time.
TEST_F(EngineSetUpTest, AFailureThePersonCanMendIsTriedAgainWhenTheyAsk) {
    using Failure = EngineSetUp::Failure;
    const QString create = "keys create --name Corvane for Mac (search) --show-key";
    struct Case {
        const char* name;
        Failure why;
        std::function<void(EngineSetUpTest&)> fault, mend;
    };
    const Case cases[] = {
        {"no CLI", Failure::noCLI, [](EngineSetUpTest& t) { t.cliFound = false; },
         [](EngineSetUpTest& t) {
             t.cliFound = true;
         }},
        {"signed out", Failure::signedOut,
         [](EngineSetUpTest& t) {
             t.pelm({"account", "logout"});
         },
         [](EngineSetUpTest& t) {
             // Signing in again also restores the account for the steps after the loop, which need
             // the status check to pass.
             t.pelm({"account", "login", "--timeout", "20", "--no-browser"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folder).removeRecursively();
        c.fault(*this);
        EngineSetUp setUp = make();
        // The second argument marks a question from the person. Left out, as in the background
        // call below, it is false.
        EXPECT_FALSE(setUp.setUp(folder, true));
        EXPECT_EQ(setUp.failure(), c.why);
        c.mend(*this);
        commands.clear();
        // Ten seconds is well inside the 300-second hold-off, so the later success comes from who
        // asks and not from time passing.
        clock.advance(std::chrono::seconds(10));
        EXPECT_FALSE(setUp.setUp(folder)); // the background waits out the hold-off
        EXPECT_TRUE(commands.isEmpty());
        EXPECT_TRUE(setUp.setUp(folder, true));
        EXPECT_EQ(commands, (QStringList{"account status", create}));
        EXPECT_EQ(setUp.failure(), std::nullopt);
    }

    QDir(folder).removeRecursively();
    // The status check passes and the key creation fails, which gives Failure::other, the kind
    // that holds off questions as well.
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO",
                            std::string(R"({"rules":[{"command":"keys create","status":1}]})"));
    EngineSetUp failing = make();
    EXPECT_FALSE(failing.setUp(folder, true));
    EXPECT_EQ(failing.failure(), Failure::other);
    commands.clear();
    // The CLI would work again from here on, so the refusal and the empty command list can come
    // only from the hold-off.
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", std::nullopt);
    EXPECT_FALSE(failing.setUp(folder, true));
    EXPECT_TRUE(commands.isEmpty());
    EXPECT_EQ(failing.failure(), Failure::other); // the same step while it holds off
}

TEST_F(EngineSetUpTest, AFailureHoldsOffNewAttemptsUnderTheSamePolicyFor300Seconds) {
    cliFound = false;
    EngineSetUp setUp = make();
    EXPECT_FALSE(setUp.setUp(folder));
    cliFound = true;
    clock.advance(std::chrono::seconds(299));
    EXPECT_FALSE(setUp.setUp(folder));
    EXPECT_TRUE(commands.isEmpty());
    // 299 + 1 gives exactly 300 seconds, at which an attempt is allowed. The held-off call at 299
    // did not start the wait again.
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(setUp.setUp(folder));
    EXPECT_EQ(commands.size(), 2);

    EngineSetUp other = make();
    cliFound = false;
    EXPECT_FALSE(other.setUp(folder));
    // Changing the reason alone, with the same state, makes it a different policy. The files from
    // the first set-up still fit, so one status check is enough: 2 + 1 = 3.
    policy.reason = QStringLiteral("changed");
    cliFound = true;
    EXPECT_TRUE(other.setUp(folder)); // a different policy tries at once: settings still match
    EXPECT_EQ(commands.size(), 3);
}

TEST_F(EngineSetUpTest, ARefusedKeyIsReplacedAtMostOnceEvery300Seconds) {
    const QString create = "keys create --name Corvane for Mac (search) --show-key";
    EngineSetUp setUp = make();
    ASSERT_TRUE(setUp.setUp(folder));
    const QByteArray first = read(folder + "/auth.json");
    const int configuration = setUp.configuration();

    // True means the refusal is accepted. The new key is made by the next setUp(), so the two
    // calls belong together.
    EXPECT_TRUE(setUp.refused());
    EXPECT_TRUE(setUp.setUp(folder));
    EXPECT_EQ(commands.count(create), 2);
    EXPECT_NE(read(folder + "/auth.json"), first);
    EXPECT_GT(setUp.configuration(), configuration); // the running engine is replaced

    // The new key refused too: no third key until the hold-off has passed.
    clock.advance(std::chrono::seconds(299));
    // This refusal is turned down, and setUp() still succeeds with the key in place. It does not
    // move the window, which is why one more second, 300 after the first refusal, is enough.
    EXPECT_FALSE(setUp.refused());
    EXPECT_TRUE(setUp.setUp(folder));
    EXPECT_EQ(commands.count(create), 2);
    clock.advance(std::chrono::seconds(1));
    EXPECT_TRUE(setUp.refused());
    EXPECT_TRUE(setUp.setUp(folder));
    EXPECT_EQ(commands.count(create), 3);
}

TEST_F(EngineSetUpTest, LinksInTheFolderAreReplacedByFiles) {
    // Creating a link does not create its parent folders, so the folder has to be there first.
    QDir().mkpath(folder);
    IndexTestKit::write(TestEnvironment::home() + "/elsewhere", "theirs");
    ASSERT_TRUE(QFile::link(TestEnvironment::home() + "/elsewhere", folder + "/auth.json"));
    ASSERT_TRUE(QFile::link(TestEnvironment::home() + "/elsewhere", folder + "/stray"));
    ASSERT_TRUE(AgentDeepSearch::writeSettings(folder, "https://gateway.example/v1", "sk_new"));
    EXPECT_FALSE(QFileInfo(folder + "/auth.json").isSymLink());
    // exists() follows links and would be true while the target is there. The target is still read
    // below, so false means that the link itself is gone.
    EXPECT_FALSE(QFileInfo::exists(folder + "/stray"));
    EXPECT_EQ(read(TestEnvironment::home() + "/elsewhere"), "theirs");
    EXPECT_EQ(read(folder + "/auth.json"), R"({"corvane":{"key":"sk_new","type":"api_key"}})");
}

TEST_F(EngineSetUpTest, TheRuntimeNeedsTheEngineItsExtensionAndWrittenSettings) {
    const QString bundle = TestEnvironment::home() + "/resources";
    const QString engine = bundle + "/deep-search/engine/bin/pi";
    IndexTestKit::write(engine, "#!/bin/sh\n");
    EXPECT_EQ(AgentDeepSearch::bundledExecutable(bundle), std::nullopt); // not executable yet
    QFile::setPermissions(engine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(AgentDeepSearch::bundledExecutable(bundle), engine);
    // The pieces are added one at a time, and runtime() stays empty until the last. Here the key
    // file and the extension are still lacking.
    IndexTestKit::write(folder + "/models.json",
                        AgentDeepSearch::modelsJSON("https://g.example/v1"));
    EXPECT_EQ(AgentDeepSearch::runtime(bundle, TestEnvironment::home(), folder), std::nullopt);
    IndexTestKit::write(folder + "/auth.json", AgentDeepSearch::authJSON("k"));
    EXPECT_EQ(AgentDeepSearch::runtime(bundle, TestEnvironment::home(), folder), std::nullopt);
    // An empty file is enough, as its presence is what completes the runtime here.
    IndexTestKit::write(bundle + "/deep-search/session-tools.ts", "");
    EXPECT_EQ(AgentDeepSearch::runtime(bundle, TestEnvironment::home(), folder),
              (AgentDeepSearch::Runtime{engine, bundle + "/deep-search/session-tools.ts",
                                        std::nullopt, folder}));
}

TEST(EngineBaseURL, EarlierSettingsHoldOnlyWhileNothingElseNamesTheGateway) {
    const PolicySnapshot unmanaged;
    const QString earlier = "https://earlier.example/v1";
    EXPECT_EQ(AgentDeepSearch::expectedBaseURL(unmanaged, std::nullopt, earlier, {}), earlier);
    // A named gateway gets the api. prefix and the /v1 path, while the address from the
    // environment below is taken as it stands.
    EXPECT_EQ(AgentDeepSearch::expectedBaseURL(unmanaged, "https://corvane.pelm.ai", earlier, {}),
              "https://api.corvane.pelm.ai/v1");
    EXPECT_EQ(AgentDeepSearch::expectedBaseURL(unmanaged, std::nullopt, earlier,
                                               {{"LLM_GATEWAY_BASE_URL", "https://g.example"}}),
              "https://g.example");
    // A value of nothing but a space and a tab counts as unset, so the earlier address holds.
    EXPECT_EQ(AgentDeepSearch::expectedBaseURL(unmanaged, std::nullopt, earlier,
                                               {{"PELM_CORVANE_BASE_URL", " \t"}}),
              earlier);
    PolicySnapshot waiting;
    waiting.state = PolicySnapshot::State::waitingForManagedProfile;
    EXPECT_EQ(AgentDeepSearch::expectedBaseURL(waiting, std::nullopt, earlier, {}), std::nullopt);
}

} // namespace

namespace {

TEST(EngineConnectors, TheBridgeIsTheFirstQualifyingEntryOfPiThenClaudeSettings) {
    const QString home = TestEnvironment::home();
    const QString bridge = home + "/bin/bridge";
    IndexTestKit::write(bridge, "#!/bin/sh\n");
    QFile::setPermissions(bridge, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto servers = [](const QString& entries) {
        return QString(R"({"mcpServers":{%1}})").arg(entries).toUtf8();
    };
    EXPECT_EQ(AgentDeepSearch::connectorsBridge(home), std::nullopt);
    // Neither entry qualifies: the first has a working command but lacks the bridge argument, and
    // the second has the right arguments but a command that does not exist.
    IndexTestKit::write(
        home + "/.pi/agent/mcp.json",
        servers(
            QString(R"("short":{"command":"%1","args":["corvane","connectors"]},)"
                    R"("dead":{"command":"/nonexistent","args":["corvane","connectors","bridge"]})")
                .arg(bridge)));
    EXPECT_EQ(AgentDeepSearch::connectorsBridge(home), std::nullopt);
    // With no match in the first file, this one is used. Arguments after the required three are
    // allowed and are kept in the result.
    IndexTestKit::write(
        home + "/.claude.json",
        servers(QString(R"("c":{"command":"%1","args":["corvane","connectors","bridge","--x"]})")
                    .arg(bridge)));
    const auto found = AgentDeepSearch::connectorsBridge(home);
    ASSERT_TRUE(found);
    // The path is escaped by hand because the JSON text has each slash as \/, and args comes
    // before command since keys are in alphabetical order.
    EXPECT_EQ(*found, QString(R"({"args":["corvane","connectors","bridge","--x"],"command":"%1"})")
                          .arg(QString(bridge).replace("/", "\\/")));
}

} // namespace

/*
 * Runs the pelm command as separate processes and checks what each change leaves behind: later
 * listings, the agents' own configuration files, restart signals, the run log and the saved state.
 * Within a test the commands build on each other, so their order matters. runPelm waits for the
 * process and gives its status and output, while startPelm returns a running one for tests that
 * need several at once or must act halfway through. Paths are built from the test home,
 * XDG_CONFIG_HOME and standinFolder.
 */
#include "PelmRun.h"
#include "support/StandInLog.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The pointer leads into the list passed in, so that list must live as long as the result is used:
// a named variable, or a temporary within the same statement. It is null when the harness has no
// row.
const Json* row(const Json& list, const std::string& harness) {
    for (const auto& item : list.toArray())
        if (item.find("harness")->toString() == harness)
            return &item;
    return nullptr;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(PelmEffects, ConnectDisconnectAndModelShowInTheList) {
    const QString home = TestEnvironment::home();
    ASSERT_EQ(runPelm({"configure", "connect", "pi", "--reuse-existing-key"}).status, 0);
    Json list = runPelm({"configure", "list"}).json();
    EXPECT_TRUE(row(list, "pi")->find("connected")->toBool());
    // The list shows only the prefix, an ellipsis and the last four characters, never the whole
    // key.
    EXPECT_EQ(row(list, "pi")->find("api_key")->toString(), "sk_cv_\u2026t4Wn");

    ASSERT_EQ(runPelm({"configure", "disconnect", "codex", "claude-code"}).status, 0);
    list = runPelm({"configure", "list"}).json();
    EXPECT_FALSE(row(list, "codex")->find("connected")->toBool());
    EXPECT_FALSE(row(list, "claude-code")->find("connected")->toBool());
    // A disconnected harness has no api_key field at all, as opposed to an empty one.
    EXPECT_EQ(row(list, "codex")->find("api_key"), nullptr);

    // Choosing a workload's model makes it the key's current routing; a plain model leaves it.
    ASSERT_EQ(runPelm({"configure", "model", "pi", "--model", "pelm-corvane/night-shift"}).status,
              0);
    EXPECT_EQ(row(runPelm({"configure", "list"}).json(), "pi")->find("model")->toString(),
              "pelm-corvane/night-shift");
    Json strategies = runPelm({"keys", "workloads", "--harness", "pi"}).json();
    // The model name was a workload's, so the key's routing now names that workload as its source.
    EXPECT_EQ(at(strategies, "applied.source")->toString(), "api_key_workload");
    EXPECT_EQ(at(strategies, "applied.name")->toString(), "Night shift");
    ASSERT_EQ(runPelm({"configure", "model", "pi", "--model", "gemini-2.5-flash"}).status, 0);
    strategies = runPelm({"keys", "workloads", "--harness", "pi"}).json();
    // Choosing a plain model took the key off the workload. The global settings apply again, and
    // the first option is the current one.
    EXPECT_EQ(at(strategies, "applied.source")->toString(), "global_settings");
    EXPECT_TRUE(at(strategies, "options[0].current")->toBool());

    PelmResult refused = runPelm({"configure", "model", "pi", "--model", "no-such-model"});
    // Status 2 is for a request that can't be carried out as written, such as an unknown model or
    // a malformed slug. Key, sign-in and timeout refusals in the tests below give 1.
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.message().find("No such"), std::string::npos)
        << "an unknown model must not read as an outdated CLI";
}

TEST(PelmEffects, ChangesRewriteLaunchFilesAndLeaveRestartSignals) {
    const QString home = TestEnvironment::home();
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // The signal's time is in seconds with a fraction, so the milliseconds are divided by 1000;
    // one second is taken off to allow for rounding.
    const double before = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - 1;
    ASSERT_EQ(runPelm({"configure", "connect", "pi", "--reuse-existing-key"}).status, 0);
    const QString piFile = home + "/.pi/agent/pelm-corvane-config.json";
    Json written = Json::parse(readFile(piFile).toStdString());
    EXPECT_EQ(at(written, "model")->toString(), "gemini-2.5-pro");
    // The mask leaves only the read bits of the group and of others, and an empty result means
    // that neither is set.
    EXPECT_EQ(QFileInfo(piFile).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());

    Json signal = Json::parse(readFile(config + "/pelm/restart-required/pi.json").toStdString());
    EXPECT_EQ(at(signal, "version")->toInteger(), 1);
    EXPECT_GE(at(signal, "restart_required_at")->toDouble(), before);

    // The same connect again changes nothing an agent loads: no new signal.
    const QByteArray firstSignal = readFile(config + "/pelm/restart-required/pi.json");
    const double firstAt = at(signal, "restart_required_at")->toDouble();
    // A new signal would now carry a later time.
    ASSERT_TRUE(waitUntil([&] {
        // Waits until the clock is 2 ms past the recorded time, so a rewritten signal couldn't
        // come out with the same bytes and pass as untouched.
        return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0 > firstAt + 0.002;
    }));
    ASSERT_EQ(runPelm({"configure", "connect", "pi", "--reuse-existing-key"}).status, 0);
    // Compares bytes, so even a rewrite that changed nothing but the time would show.
    EXPECT_EQ(readFile(config + "/pelm/restart-required/pi.json"), firstSignal);

    ASSERT_EQ(runPelm({"configure", "model", "pi", "--model", "gpt-5"}).status, 0);
    // A new model is something the agent loads, so this change must leave a fresh signal.
    EXPECT_NE(readFile(config + "/pelm/restart-required/pi.json"), firstSignal);
    EXPECT_EQ(at(Json::parse(readFile(piFile).toStdString()), "model")->toString(), "gpt-5");
    ASSERT_EQ(runPelm({"configure", "disconnect", "pi"}).status, 0);
    EXPECT_FALSE(QFile::exists(piFile));

    // Files the user owns keep their own content; only the stand-in's share changes.
    QDir().mkpath(config + "/opencode");
    QFile own(config + "/opencode/opencode.json");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write(R"({"theme":"dark"})");
    // Closed before the command runs, so that the text is on disk when the other process reads it.
    own.close();
    ASSERT_EQ(runPelm({"configure", "model", "opencode", "--model", "qwen3-coder"}).status, 0);
    Json merged = Json::parse(readFile(config + "/opencode/opencode.json").toStdString());
    // The user's theme survives next to the added provider entry, so the file was merged and not
    // replaced.
    EXPECT_EQ(at(merged, "theme")->toString(), "dark");
    EXPECT_EQ(at(merged, "provider.pelm-corvane.model")->toString(), "qwen3-coder");

    ASSERT_EQ(runPelm({"configure", "connect", "hermes", "--reuse-existing-key"}).status, 2)
        << "hermes has no key to reuse";
    // A refused connect changes nothing the agent loads, so it must not ask for a restart.
    EXPECT_FALSE(QFile::exists(config + "/pelm/restart-required/hermes.json"));
}

TEST(PelmEffects, ConnectWithANewKeyTakesItFromTheEnvironmentOnly) {
    // The secret is kept for three uses: the environment of the connect runs, the ending expected
    // in the list, and the search through the log.
    const std::string secret =
        at(runPelm({"keys", "create", "--name", "Corvane for Mac (hermes)", "--show-key"}).json(),
           "secret")
            ->toString();
    const QString key = QString::fromStdString(secret);
    PelmResult connected =
        runPelm({"configure", "connect", "hermes"}, {{"PELM_CORVANE_CONFIGURE_API_KEY", key}});
    ASSERT_EQ(connected.status, 0) << connected.out.toStdString();
    // The ending comes from the secret made above, which proves that this key was stored and not
    // another one.
    EXPECT_EQ(row(runPelm({"configure", "list"}).json(), "hermes")->find("api_key")->toString(),
              "sk_cv_\u2026" + secret.substr(secret.size() - 4));

    PelmResult wrong = runPelm({"configure", "connect", "codex"},
                               {{"PELM_CORVANE_CONFIGURE_API_KEY", "sk_cv_wrong"}});
    // A key nobody created is refused with status 1 and a message of its own.
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.message().find("wasn't accepted"), std::string::npos);

    // A locked key is refused too.
    const std::string id =
        at(runPelm({"keys", "list", "--limit", "100"}).json(), "data[5].id")->toString();
    // The index counts from zero, so data[5] is the sixth key listed. It has to be the one created
    // above, because the connect below uses that key and expects the lock to stop it.
    ASSERT_EQ(runPelm({"keys", "lock", QString::fromStdString(id)}).status, 0);
    EXPECT_EQ(runPelm({"configure", "connect", "codex"}, {{"PELM_CORVANE_CONFIGURE_API_KEY", key}})
                  .status,
              1);

    // The log knows the key was there, never what it was.
    bool sawKey = false;
    // Not every record has this entry; at gives null for a missing path, and such records are
    // skipped.
    for (const auto& record : StandInLog::records(standinFolder()))
        if (const Json* present = at(record, "env.configure_key_present"))
            sawKey = sawKey || present->toBool();
    EXPECT_TRUE(sawKey);
    const QByteArray log = StandInLog::bytes(standinFolder());
    // Searches the raw log and not single fields, so the secret would be found wherever in a
    // record it stood.
    EXPECT_FALSE(log.contains(QByteArray::fromStdString(secret)));
    // Shows that commands are run with the null device as input, so none can wait for typing.
    EXPECT_TRUE(log.contains("\"stdin\":\"/dev/null\""));
}

TEST(PelmEffects, LogoutEndsTheSignInAndLoginRestoresIt) {
    ASSERT_EQ(runPelm({"account", "logout"}).status, 0);
    Json status = runPelm({"account", "status"}).json();
    EXPECT_FALSE(at(status, "authenticated")->toBool());
    // The user entry remains after logout but holds null, unlike the api_key of a disconnected
    // harness, which disappears.
    EXPECT_TRUE(at(status, "user")->isNull());
    PelmResult usage = runPelm({"account", "usage", "--days", "1"});
    EXPECT_EQ(usage.status, 1);
    EXPECT_NE(usage.message().find("Not signed in to Corvane"), std::string::npos);
    EXPECT_EQ(at(runPelm({"connectors", "status"}).json(), "authorization")->toString(),
              "signed_out");

    // A manual sign-in prints the link, then waits for the approval file.
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", R"({"login": "manual"})");
    // Started without waiting, because the link must be read and the approval given while the
    // login is still running.
    std::unique_ptr<QProcess> login(
        startPelm({"account", "login", "--timeout", "20", "--no-browser"}));
    QByteArray err;
    ASSERT_TRUE(waitUntil([&] {
        err += login->readAllStandardError();
        const auto link = err.indexOf("https://");
        return link >= 0 && err.indexOf('\n', link) > link;
    }));
    EXPECT_TRUE(err.contains("/api/auth/cli/authorize?code="));
    // The login must still be waiting here; had it ended already, the approval file would prove
    // nothing.
    EXPECT_EQ(login->state(), QProcess::Running);
    QFile approval(standinFolder() + "/login-approval");
    ASSERT_TRUE(approval.open(QIODevice::WriteOnly));
    // Nothing is written into the file: its existence is the approval.
    approval.close();
    ASSERT_TRUE(login->waitForFinished(10000));
    EXPECT_EQ(login->exitCode(), 0);
    EXPECT_TRUE(at(runPelm({"account", "status"}).json(), "authenticated")->toBool());

    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", R"({"login": "manual"})");
    // No approval file is made this time, so the one second limit ends the login. The approval
    // given earlier doesn't carry over.
    PelmResult timedOut = runPelm({"account", "login", "--timeout", "1"}, {}, true);
    EXPECT_EQ(timedOut.status, 1);
    EXPECT_NE(timedOut.message().find("timed out"), std::string::npos);
}

TEST(PelmEffects, ConcurrentRunsNeverLoseAChange) {
    std::vector<std::unique_ptr<QProcess>> runs;
    // All twelve are started before any is waited for, so they overlap. Each one reads the shared
    // state, adds a key and writes it back; without exclusion, a late writer would wipe out a key
    // added in between.
    for (int i = 0; i < 12; ++i)
        runs.emplace_back(
            startPelm({"keys", "create", "--name", QStringLiteral("parallel %1").arg(i)}));
    for (auto& run : runs) {
        ASSERT_TRUE(run->waitForFinished(30000));
        EXPECT_EQ(run->exitCode(), 0);
    }
    Json keys = runPelm({"keys", "list", "--limit", "100"}).json();
    int parallel = 0;
    // rfind with position 0 tests only the start of the name, and the true or false result is
    // added as 1 or 0.
    for (const auto& key : at(keys, "data")->toArray())
        parallel += key.find("name")->toString().rfind("parallel ", 0) == 0;
    EXPECT_EQ(parallel, 12);
    // A file left half written by overlapping runs would not parse.
    EXPECT_NO_THROW(Json::parse(readFile(standinFolder() + "/state.json").toStdString()));
    // The folder must give the group no read access and others neither read nor entry.
    EXPECT_EQ(QFileInfo(standinFolder()).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
              QFileDevice::Permissions());
}

TEST(PelmEffects, BackgroundAgentNeedsAConnectedHarness) {
    // Takes away all three connections first, since a single connected harness would be enough for
    // enable to succeed.
    ASSERT_EQ(runPelm({"configure", "disconnect", "claude-code", "codex", "opencode"}).status, 0);
    PelmResult refused = runPelm({"agent", "enable"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.message().find("Configure Corvane first"), std::string::npos);
    // Connecting one harness is all that changes between the refusal and the success.
    ASSERT_EQ(runPelm({"configure", "connect", "codex", "--reuse-existing-key"}).status, 0);
    ASSERT_EQ(runPelm({"agent", "enable"}).status, 0);
    EXPECT_TRUE(at(runPelm({"agent", "status"}).json(), "data[0].enabled")->toBool());
}

TEST(PelmEffects, WorkloadsAreCreatedAndEditedFromStrategyArguments) {
    PelmResult created = runPelm(
        {"workloads", "create", "--slug=night-owl",
         R"(--json={"benchmarks":[{"benchmark_id":"swe_bench_verified","weight":60},{"benchmark_id":"terminal_bench","weight":40}]})"});
    ASSERT_EQ(created.status, 0) << created.out.toStdString();
    const std::string id = at(created.json(), "id")->toString();
    // The command works out the strategy from what it was given: benchmarks with weights of 60 and
    // 40 make it "benchmark".
    EXPECT_EQ(at(created.json(), "harness_strategy")->toString(), "benchmark");
    // Repeating --model builds a list in the order given, so the second one is
    // candidate_models[1].
    PelmResult edited = runPelm({"workloads", "edit", QString::fromStdString(id), "--model=gpt-5",
                                 "--model=claude-sonnet-4-5"});
    ASSERT_EQ(edited.status, 0);
    Json shown = runPelm({"workloads", "show", QString::fromStdString(id)}).json();
    EXPECT_EQ(at(shown, "harness_strategy")->toString(), "model_list");
    EXPECT_EQ(at(shown, "candidate_models[1]")->toString(), "claude-sonnet-4-5");
    // Moving to a model list removes the old benchmarks, so a workload never shows two strategies
    // at once.
    EXPECT_EQ(at(shown, "benchmarks"), nullptr);
    // Escaped slashes, as the app's writer spells them, read the same.
    PelmResult escaped = runPelm(
        {"workloads", "create", "--slug=pair",
         R"(--json={"vivizavovo_settings":{"capable_model":"meta-llama\/llama-4-maverick","effort":"high"}})"});
    ASSERT_EQ(escaped.status, 0);
    // JSON allows "/" to be written as "\/", and the raw string passes the backslash on unchanged.
    // Reading must drop it, or the model name wouldn't match.
    EXPECT_EQ(at(escaped.json(), "vivizavovo_settings.capable_model")->toString(),
              "meta-llama/llama-4-maverick");
    // The slug "pair" is already taken, which gives 1. The next one has a capital letter and a
    // space and is refused as malformed with 2.
    EXPECT_EQ(runPelm({"workloads", "create", "--slug=pair", "--model=gpt-5"}).status, 1);
    EXPECT_EQ(runPelm({"workloads", "create", "--slug=Bad Slug", "--model=gpt-5"}).status, 2);
}

} // namespace

namespace {

TEST(PelmEffects, ConnectorsNameTheBridgeInTheAgentsMcpSettings) {
    const QString home = TestEnvironment::home();
    ASSERT_EQ(runPelm({"connectors", "enable", "--harness", "pi"}).status, 0);
    const QString mcp = home + "/.pi/agent/mcp.json";
    Json settings = Json::parse(readFile(mcp).toStdString());
    const Json* server = at(settings, "mcpServers.corvane-connectors");
    // Stops here when the entry is missing, because the checks below dereference the pointer.
    ASSERT_NE(server, nullptr);
    // The agent starts this command by itself later, so the path must lead to a file that exists
    // and can be run.
    EXPECT_TRUE(
        QFileInfo(QString::fromStdString(server->find("command")->toString())).isExecutable());
    // The arguments are compared as a whole array, so their order and number count too.
    EXPECT_EQ(*server->find("args"), Json::array({"corvane", "connectors", "bridge"}));
    // The bridge is part of what the agent loads, so enabling it leaves a restart signal just as a
    // model change does.
    EXPECT_TRUE(
        QFile::exists(qEnvironmentVariable("XDG_CONFIG_HOME") + "/pelm/restart-required/pi.json"));
    Json status = runPelm({"connectors", "status"}).json();
    // Looks for pi by name, since the order of the harnesses in the answer isn't fixed here.
    bool enabled = false;
    for (const auto& item : at(status, "harnesses")->toArray())
        enabled = enabled || (item.find("harness")->toString() == "pi" &&
                              item.find("state")->toString() == "enabled");
    EXPECT_TRUE(enabled);

    ASSERT_EQ(runPelm({"connectors", "disable", "--harness", "pi"}).status, 0);
    // Read from disk again: the file must still be valid JSON, only without the bridge entry.
    settings = Json::parse(readFile(mcp).toStdString());
    EXPECT_EQ(at(settings, "mcpServers.corvane-connectors"), nullptr);
}

} // namespace

namespace {

TEST(PelmEffects, TerminalFormsWithoutThePrefixWork) {
    // Starts the program directly with the words a person would type, so the arguments are exactly
    // those shown here.
    QProcess connect;
    connect.setStandardInputFile(QProcess::nullDevice());
    connect.start(TestEnvironment::pelm(), {"corvane", "configure", "connect", "hermes"});
    ASSERT_TRUE(connect.waitForFinished(20000));
    // The streamed output is read only when the check fails. On success it is still there for the
    // next line, which needs it.
    EXPECT_EQ(connect.exitCode(), 0) << connect.readAllStandardOutput().toStdString();
    EXPECT_TRUE(connect.readAllStandardOutput().contains("Connected hermes"));
    const Json list = runPelm({"configure", "list"}).json();
    const Json* hermes = row(list, "hermes");
    EXPECT_TRUE(hermes->find("connected")->toBool());
    // Neither a key nor --reuse-existing-key was given, so the plain form has to create a key
    // itself.
    EXPECT_TRUE(hermes->find("api_key")) << "a key was set up for it";

    QProcess login;
    login.setStandardInputFile(QProcess::nullDevice());
    login.start(TestEnvironment::pelm(), {"corvane", "login"});
    ASSERT_TRUE(login.waitForFinished(20000));
    EXPECT_EQ(login.exitCode(), 0);
    // The link goes to standard error, so standard output stays free for the result.
    EXPECT_TRUE(login.readAllStandardError().contains("/api/auth/cli/authorize?"));
}

} // namespace

namespace {

TEST(PelmEffects, TheDesktopAppFollowsItsFolderVariable) {
    const QString folder = TestEnvironment::home() + "/desktop-support";
    // Passed to single runs only, so the rest of the environment doesn't see this folder.
    const std::map<QString, QString> desktop = {{"PELM_CLAUDE_DESKTOP_APP_SUPPORT", folder}};
    ASSERT_EQ(runPelm({"configure", "connect", "desktop", "--reuse-existing-key"}, desktop).status,
              0);
    const QString state = folder + "/Claude/pelm-corvane-cowork-state.json";
    Json config =
        Json::parse(readFile(folder + "/Claude-3p/claude_desktop_config.json").toStdString());
    EXPECT_EQ(at(config, "deploymentMode")->toString(), "3p");
    // The profile ID is made by the command, so the test reads it from the state file and then
    // checks that the library names the same one.
    const std::string profile =
        at(Json::parse(readFile(state).toStdString()), "profile_id")->toString();
    Json meta = Json::parse(readFile(folder + "/Claude-3p/configLibrary/_meta.json").toStdString());
    // The ID must be both the applied one and the first entry; an applied ID without an entry
    // would point to nothing.
    EXPECT_EQ(at(meta, "appliedId")->toString(), profile);
    EXPECT_EQ(at(meta, "entries[0].id")->toString(), profile);

    // "/dev/null" keeps a claude-code change away from the desktop app.
    ASSERT_EQ(runPelm({"configure", "disconnect", "claude-code"},
                      {{"PELM_CLAUDE_DESKTOP_APP_SUPPORT", "/dev/null"}})
                  .status,
              0);
    // The state file is what a disconnect of the desktop app removes, so its presence shows that
    // the claude-code change didn't reach that far.
    EXPECT_TRUE(QFile::exists(state));
    // Needs the same folder variable as the connect, or it would look for the state somewhere
    // else.
    ASSERT_EQ(runPelm({"configure", "disconnect", "desktop"}, desktop).status, 0);
    EXPECT_FALSE(QFile::exists(state));
}

} // namespace

#include "setup/ConnectorSetup.h"

#include "HarnessStandIn.h"
#include "cli/CLIError.h"
#include "setup/HarnessRunner.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

ConnectorStatus status(std::int64_t version, const QString& authorization,
                       std::vector<ConnectorStatus::Registration> rows = {}) {
    return {version, authorization, std::move(rows)};
}

Harness installed(const QString& id) {
    Harness h;
    h.harness = id;
    h.installed = true;
    return h;
}

// A scripted CLI: per harness, the answers of its successive `connectors enable` runs.
struct Script {
    // Each run takes the front answer, and the last one stays for good, so a single entry also
    // covers a retry. A harness that is run needs at least one entry.
    std::map<QString, std::vector<std::function<QByteArray()>>> answers;
    // Ids in the order in which they were run, retries included.
    QStringList ran;
};

HarnessSetup::Run scripted(std::shared_ptr<Script> script) {
    // The inner lambda is the coroutine and captures nothing. Its script and arguments are
    // parameters, which are kept in the coroutine's own frame, whereas captures would live in the
    // lambda object and could be gone before the task ends.
    return [script](QStringList args, Environment) -> QCoro::Task<QByteArray> {
        return [](std::shared_ptr<Script> s, QStringList a) -> QCoro::Task<QByteArray> {
            // The command ends with the harness id, which picks the list of answers.
            const QString id = a.last();
            s->ran.append(id);
            auto& queue = s->answers[id];
            auto answer = queue.front();
            if (queue.size() > 1)
                queue.erase(queue.begin());
            // A failing answer throws here, inside the coroutine, so the error reaches whoever
            // awaits the task.
            co_return answer();
        }(script, std::move(args));
    };
}

// The harness named in the reply is free to differ from the one that was asked, which lets a test
// answer for the wrong harness.
std::function<QByteArray()> reply(const char* harness, const char* state, int version = 1) {
    const QByteArray text =
        QStringLiteral(R"({"contract_version": %1, "harness": "%2", "state": "%3"})")
            .arg(version)
            .arg(harness, state)
            .toUtf8();
    return [text] {
        return text;
    };
}
std::function<QByteArray()> failing(CLIError error) {
    // The return type has to be written out: a lambda that only throws is deduced to return void
    // and would not fit the function type.
    return [error]() -> QByteArray {
        throw error;
    };
}

} // namespace

TEST(ConnectorSetup, ReadsAuthorizationAndRegistrations) {
    EXPECT_EQ(ConnectorSetup::authorization(status(1, "authorized")), ConnectorState::authorized);
    EXPECT_EQ(ConnectorSetup::authorization(status(1, "signed_out")),
              ConnectorState::authorizationRequired);
    EXPECT_EQ(ConnectorSetup::authorization(status(1, "authorization_required")),
              ConnectorState::authorizationRequired);
    // An unknown word counts as a failure, and so does a known word under a contract version other
    // than 1.
    EXPECT_EQ(ConnectorSetup::authorization(status(1, "odd")), ConnectorState::failed);
    EXPECT_EQ(ConnectorSetup::authorization(status(2, "authorized")), ConnectorState::failed);

    // pi appears twice, disabled and then enabled, and ends up configured. hermes is not supported
    // and is left out, while the unknown state of opencode is kept as failed.
    const auto rows = status(1, "authorized",
                             {{"codex", "enabled"},
                              {"pi", "disabled"},
                              {"hermes", "enabled"},
                              {"opencode", "weird"},
                              {"pi", "enabled"}});
    const auto supported = ConnectorSetup::supportedHarnesses();
    EXPECT_EQ(ConnectorSetup::registrations(rows, supported),
              (ConnectorSetup::States{{"codex", ConnectorState::configured},
                                      {"pi", ConnectorState::configured},
                                      {"opencode", ConnectorState::failed}}));
    EXPECT_TRUE(ConnectorSetup::registrations(rows, {}).empty());
    // Under another version no row is believed at all, so the result is empty rather than a list
    // of failures.
    EXPECT_TRUE(
        ConnectorSetup::registrations(status(2, "authorized", {{"codex", "enabled"}}), supported)
            .empty());

    Harness notInstalled = installed("opencode");
    notInstalled.installed = false;
    const std::vector<Harness> list{installed("claude-code"), installed("codex"), notInstalled,
                                    installed("pi"), installed("hermes")};
    // Leaves those worth running, in the order of the list. opencode is not installed, claude-code
    // is already configured and hermes is not supported; pi stays because a failed harness may be
    // tried again.
    EXPECT_EQ(ConnectorSetup::targets(list, {"claude-code", "codex", "opencode", "pi", "hermes"},
                                      {{"codex", ConnectorState::notConfigured},
                                       {"opencode", ConnectorState::notConfigured},
                                       {"pi", ConnectorState::failed},
                                       {"hermes", ConnectorState::notConfigured},
                                       {"claude-code", ConnectorState::configured}}),
              QStringList({"codex", "pi"}));
}

TEST(ConnectorSetup, EnablesOneAtATimeAndRetriesOnlyPlainFailuresOnce) {
    auto script = std::make_shared<Script>();
    // The first reply names codex instead of claude-code, which counts as a plain failure. The
    // retry gets the right name and succeeds.
    script->answers["claude-code"] = {reply("codex", "enabled"), reply("claude-code", "enabled")};
    // The second answer would make codex configured, so the expected authorizationRequired shows
    // that exit 4 is not retried.
    script->answers["codex"] = {failing(CLIError::failed(4, "Authorize first.")),
                                reply("codex", "enabled")};
    script->answers["opencode"] = {failing(CLIError::outdated())};
    // A reply of "disabled" is a failure too; as the single answer it is given again on the retry,
    // so pi stays failed.
    script->answers["pi"] = {reply("pi", "disabled")};
    const auto states = HarnessStandIn::run(ConnectorSetup::applyRetryingOnce(
        {"claude-code", "hermes", "codex", "opencode", "pi"}, scripted(script)));
    EXPECT_EQ(states, (ConnectorSetup::States{{"claude-code", ConnectorState::configured},
                                              {"codex", ConnectorState::authorizationRequired},
                                              {"opencode", ConnectorState::cliRequired},
                                              {"pi", ConnectorState::failed}}));
    // Retries wait until the first pass is over, and only claude-code and pi take part in them.
    // hermes is never run.
    EXPECT_EQ(script->ran,
              QStringList({"claude-code", "codex", "opencode", "pi", "claude-code", "pi"}));
    EXPECT_TRUE(HarnessStandIn::run(ConnectorSetup::apply({}, scripted(script))).empty());
}

TEST(ConnectorSetup, EnablesThroughTheStandIn) {
    if (TestEnvironment::pelm().isEmpty())
        GTEST_SKIP();
    auto runner = HarnessRunner::make(
        {CLIRun::located(HarnessStandIn::cli()), {}, std::chrono::seconds(20), {}});
    // Not yet authorised: exit 4 for every harness, and no retry.
    HarnessStandIn::scenario(R"({"connectors_authorization": "authorization_required"})");
    auto states = HarnessStandIn::run(
        ConnectorSetup::applyRetryingOnce({"codex", "pi"}, runner->operation()));
    EXPECT_EQ(states, (ConnectorSetup::States{{"codex", ConnectorState::authorizationRequired},
                                              {"pi", ConnectorState::authorizationRequired}}));
    // One command for each harness; a retry would have raised the count to four.
    EXPECT_EQ(HarnessStandIn::commands().size(), 2);
    HarnessStandIn::scenario(R"({"connectors_authorization": "authorized"})");
    // The same runner now gets the other answer, because the scenario takes effect when the
    // command runs and not when the runner is made.
    states = HarnessStandIn::run(ConnectorSetup::applyRetryingOnce({"codex"}, runner->operation()));
    EXPECT_EQ(states, (ConnectorSetup::States{{"codex", ConnectorState::configured}}));
}

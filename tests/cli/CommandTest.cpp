/*
 * Compares the word lists that Command builds with lists spelled out here, so a change in a
 * command's words or their order shows up as a failure. No process is started. Ordinary values
 * come first, together with the policy operation that CLIWorker assigns to each command, then
 * values that begin with a dash, and finally the prefix that goes in front of a command.
 */
#include "cli/Command.h"

#include "cli/CLIWorker.h"
#include "cli/WorkloadDraft.h"

#include <gtest/gtest.h>

namespace {

using Op = PolicyAccess::Operation;

// Splits at blanks and drops empty parts, so it can't express a word that contains a blank. Such a
// row spells out its list instead, as createKey does with "Corvane codex".
QStringList words(const char* text) {
    return QString::fromLatin1(text).split(' ', Qt::SkipEmptyParts);
}

} // namespace

TEST(Command, GoldenVectorsAndTheirPolicyOperation) {
    const QStringList usageRange = words("--start 2025-01-01 --end 2025-01-07");
    const QStringList spendRange = words("--start 2025-01-01 --end 2025-01-07");
    WorkloadDraft draft;
    // createWorkload passes the slug on, while editWorkload names the workload by its id and
    // leaves the slug out.
    draft.slug = "fast-one";
    draft.strategy = WorkloadDraft::Strategy::ModelList;
    draft.models = {"m1"};
    // Taken from the draft and not spelled out, so the two workload rows check the words around
    // the strategy and not the strategy's own words.
    const QStringList strategy = draft.strategyArguments();

    struct Row {
        const char* name;
        QStringList vector;
        QStringList expected;
        // Rows that name no operation expect configure, so a command that needs another one has to
        // say so in its row, as enableAgent does.
        Op operation = Op::configure();
    };
    // The order of words is part of the contract: a range comes before --model, --harness and
    // --by, but after --tag and --tag-keys. Connecting a single name asks for
    // --reuse-existing-key, while the list form leaves that to its second argument. snapshot
    // repeats an option for each number, so {1, 7} gives "--usage-days 1 --usage-days 7" and an
    // empty list gives nothing; its last argument adds the two workload flags.
    const std::vector<Row> rows{
        {"accountStatus", Command::accountStatus, words("account status")},
        {"aiSpend", Command::aiSpend, words("account ai-spend --max-age 600")},
        {"aiSpend range", Command::aiSpendRange(spendRange),
         words("account ai-spend --max-age 600 --start 2025-01-01 --end 2025-01-07")},
        {"aiSpend model", Command::aiSpendModel(spendRange, "gpt-5"),
         words("account ai-spend --max-age 600 --start 2025-01-01 --end 2025-01-07 --model gpt-5")},
        {"aiSpendTagKeys", Command::aiSpendTagKeys(spendRange),
         words("account ai-spend --max-age 600 --tag-keys --start 2025-01-01 --end 2025-01-07")},
        {"aiSpendTag", Command::aiSpendTag("team", spendRange),
         words("account ai-spend --max-age 600 --tag team --start 2025-01-01 --end 2025-01-07")},
        {"usage", Command::usage(usageRange),
         words("account usage --start 2025-01-01 --end 2025-01-07")},
        {"usage harness", Command::usage(usageRange, "codex"),
         words("account usage --start 2025-01-01 --end 2025-01-07 --harness codex")},
        {"usage days", Command::usageDays(7), words("account usage --days 7")},
        {"harnessTotals", Command::harnessTotals(usageRange),
         words("account usage --start 2025-01-01 --end 2025-01-07 --by harness")},
        {"keyTotals", Command::keyTotals(usageRange),
         words("account usage --start 2025-01-01 --end 2025-01-07 --by key")},
        {"login", Command::login, words("account login --timeout 180")},
        {"connectorLogin", Command::connectorLogin, words("login --connectors --timeout 180")},
        {"managed login", Command::managed(Command::login),
         words("account login --timeout 180 --no-browser")},
        {"logout", Command::logout, words("account logout")},
        {"connectorCapabilities", Command::connectorCapabilities, words("connectors capabilities")},
        {"connectorStatus", Command::connectorStatus, words("connectors status")},
        {"enableConnector", Command::enableConnector("codex"),
         words("connectors enable --harness codex")},
        {"connectorCatalog", Command::connectorCatalog, words("connectors list")},
        {"connectService", Command::connectService("github"),
         words("connectors connect github --no-browser")},
        {"disconnectService", Command::disconnectService("github"),
         words("connectors disconnect github")},
        {"configureList", Command::configureList, words("configure list")},
        {"models", Command::models("codex"), words("configure models codex")},
        {"setModel", Command::setModel("codex", "gpt-5"),
         words("configure model codex --model gpt-5")},
        {"connect one", Command::connect("codex"),
         words("configure connect codex --reuse-existing-key")},
        {"connect many", Command::connect(QStringList{"codex", "pi"}, true),
         words("configure connect codex pi --reuse-existing-key")},
        {"connect many, new key", Command::connect(QStringList{"codex", "pi"}, false),
         words("configure connect codex pi")},
        {"disconnect one", Command::disconnect("codex"), words("configure disconnect codex")},
        {"disconnect many", Command::disconnect(QStringList{"codex", "pi"}),
         words("configure disconnect codex pi")},
        {"updateHarness", Command::updateHarness("codex"), words("update-harness codex")},
        {"enableAgent", Command::enableAgent, words("agent enable"), Op::enableAgent()},
        {"agentStatus", Command::agentStatus, words("agent status")},
        {"backgroundSync", Command::backgroundSync, words("sync --detached")},
        {"workloads", Command::workloads("codex"), words("keys workloads --harness codex")},
        {"workload", Command::workload("w1", false), words("workloads show w1")},
        {"company workload", Command::workload("w1", true), words("workloads show w1 --company")},
        {"workloadBenchmarks", Command::workloadBenchmarks, words("workloads benchmarks")},
        {"vivizavovoModels", Command::vivizavovoModels(), words("workloads vivizavovo-models")},
        {"vivizavovoModels capable", Command::vivizavovoModels("m-1"),
         words("workloads vivizavovo-models --capable=m-1")},
        {"createWorkload", Command::createWorkload(draft),
         words("workloads create --slug=fast-one") + strategy},
        {"editWorkload", Command::editWorkload("w1", draft), words("workloads edit w1") + strategy},
        {"listKeys", Command::listKeys, words("keys list --limit 100")},
        {"createKey", Command::createKey("Corvane codex"),
         QStringList{"keys", "create", "--name", "Corvane codex", "--show-key"}},
        {"lockKey", Command::lockKey("k1"), words("keys lock k1")},
        {"snapshot", Command::snapshot({1, 7}, {}, {30}, false),
         words("app snapshot --usage-days 1 --usage-days 7 --harness-days 30")},
        {"snapshot all", Command::snapshot({1}, {7}, {30}, true),
         words("app snapshot --usage-days 1 --totals-days 7 --harness-days 30 --workloads "
               "--workload-details")},
        {"help", Command::help("keys"), words("keys --help")},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, as the comparisons are on the same lines for every
        // row.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.vector, row.expected);
        // The bare command goes in, without the prefix, because the operation is chosen from its
        // leading words.
        EXPECT_EQ(CLIWorker::policyOperation(row.vector), row.operation);
    }
    // The mark of a scheduled run travels in the environment and not as an argument, so it appears
    // in none of the lists above.
    EXPECT_EQ(Command::scheduledRefreshEnvironment,
              (std::map<QString, QString>{{"PELM_CORVANE_SCHEDULED_RUN", "1"}}));
}

// A name or id that starts with a dash could be read as an option by the child. Two forms prevent
// that: the value of an option is joined to it with =, so "--all" becomes "--harness=--all", and a
// positional value is placed after "--", which by convention ends the options.
TEST(Command, ValuesFromTheServiceNeverBecomeOptions) {
    struct Row {
        QStringList vector;
        QStringList expected;
    };
    // Options have to move ahead of "--", since words behind it count as positional: for codex and
    // -pi, --reuse-existing-key comes first, then "--", then both names, the harmless one
    // included. setModel shows both forms. A dashed model gives --model=-x and leaves codex in
    // place, while a dashed harness gives "--model m -- -h". managed() also inserts its flag
    // before "--", where it is still read as an option and not as a service name.
    const std::vector<Row> rows{
        {Command::usage({}, "--all"), {"account", "usage", "--harness=--all"}},
        {Command::setModel("codex", "-x"), {"configure", "model", "codex", "--model=-x"}},
        {Command::setModel("-h", "m"), {"configure", "model", "--model", "m", "--", "-h"}},
        {Command::aiSpendTag("-t", {}), {"account", "ai-spend", "--max-age", "600", "--tag=-t"}},
        {Command::aiSpendModel({}, "-m"),
         {"account", "ai-spend", "--max-age", "600", "--model=-m"}},
        {Command::enableConnector("-e"), {"connectors", "enable", "--harness=-e"}},
        {Command::connectService("--all"),
         {"connectors", "connect", "--no-browser", "--", "--all"}},
        {Command::connect(QStringList{"codex", "-pi"}, true),
         {"configure", "connect", "--reuse-existing-key", "--", "codex", "-pi"}},
        {Command::lockKey("-k"), {"keys", "lock", "--", "-k"}},
        {Command::workload("-w", true), {"workloads", "show", "--company", "--", "-w"}},
        {Command::createKey("-n"), {"keys", "create", "--name=-n", "--show-key"}},
        {Command::workloads("-h"), {"keys", "workloads", "--harness=-h"}},
        {Command::managed(Command::connectService("-c")),
         {"connectors", "connect", "--no-browser", "--no-browser", "--", "-c"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.vector, row.expected);
}

TEST(Command, Prefix) {
    // The general options stand before corvane and the command's own words after it.
    EXPECT_EQ(Command::arguments(Command::accountStatus),
              words("--no-input --quiet --output json corvane account status"));
    // Passing true removes --no-input and leaves the other words in the same order.
    EXPECT_EQ(Command::arguments(Command::accountStatus, true),
              words("--quiet --output json corvane account status"));
}

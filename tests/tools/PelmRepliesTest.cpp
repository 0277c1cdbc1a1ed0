/*
 * Runs the command-line program as a child process through runPelm and checks its JSON replies and
 * help texts, from field types to totals that must agree with each other. The reply table drives
 * one test, which looks up each path with at() and checks the value with hasType; the other tests
 * run commands of their own. Tests steer the child through PELM_STANDIN_ variables, which must be
 * set before the run because runPelm copies the environment when it builds the process. Dates and
 * figures are expected to follow from those variables, so a test that names a date sets the day
 * first.
 */
#include "PelmRun.h"
#include "support/TestEnvironment.h"

#include <QDate>
#include <QFile>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace {

// Maps the type word after a field's colon to a check on the JSON value. A word missing from this
// chain falls through to false, so a misspelt type in the table fails its test instead of passing
// unnoticed.
bool hasType(const Json& value, const std::string& type) {
    if (type == "bool")
        return value.isBool();
    if (type == "string")
        return value.isString();
    if (type == "int")
        return value.isInteger();
    if (type == "number")
        return value.isNumber();
    if (type == "array")
        return value.isArray();
    if (type == "object")
        return value.isObject();
    return false;
}

// One command line with the fields its reply has to carry. Fields that a reply has beyond these
// are not looked at, so a new field breaks nothing here.
struct ReplyCase {
    QStringList words;
    // An index in a path also sets a minimum length: "series[6].date:string" needs at least seven
    // entries in the series, which fits a run with --days 7.
    std::vector<std::string> fields; // "path:type"
};

// The fields the app's decoders require (and a few optional ones it reads) for each reply.
const std::vector<ReplyCase>& replyCases() {
    // Static, so the table is built on the first call and the returned reference stays valid
    // afterwards.
    static const std::vector<ReplyCase> cases = {
        {{"account", "status"},
         {"authenticated:bool", "origin:string", "user.email:string", "user.id:string"}},
        {{"configure", "list"},
         {"[0].harness:string", "[0].name:string", "[0].installed:bool", "[0].connected:bool",
          "[0].model:string", "[0].endpoint:string", "[0].api_key:string",
          "[0].model_managed_by_app:bool", "[4].harness:string"}},
        {{"configure", "models", "codex"},
         {"harness:string", "default_model:string", "models[0].id:string", "models[0].name:string",
          "models[0].is_default:bool"}},
        {{"keys", "list", "--limit", "100"},
         {"data:array", "data[0].id:string", "data[0].last_four:string", "has_more:bool"}},
        {{"keys", "create", "--name", "Corvane for Mac (pi)", "--show-key"},
         {"id:string", "name:string", "secret:string"}},
        {{"keys", "workloads", "--harness", "opencode"},
         {"applied.source:string", "options[0].kind:string", "options[0].name:string",
          "options[1].id:string", "options[1].model:string", "options[1].current:bool",
          "company_workloads_required:bool"}},
        {{"workloads", "show", "wl_night_shift"},
         {"id:string", "name:string", "model:string", "harness_strategy:string",
          "vivizavovo_settings.capable_model:string", "vivizavovo_settings.effort:string",
          "cost_efficient_routing_enabled:bool", "provider_routing_preference:string"}},
        {{"workloads", "show", "wl_triage"},
         {"auto_routing_settings.candidates[0].model:string",
          "auto_routing_settings.candidates[1].reasoning_effort:string"}},
        {{"workloads", "show", "wl_bench_weighted"},
         {"benchmarks[0].benchmark_id:string", "benchmarks[0].weight:int"}},
        {{"workloads", "show", "wl_fallback_chain"}, {"candidate_models[0]:string"}},
        {{"workloads", "benchmarks"},
         {"max_selections:int", "data[0].id:string", "data[0].name:string"}},
        {{"workloads", "vivizavovo-models", "--capable=claude-opus-4-1"},
         {"capable_models[0].id:string", "capable_models[0].display_name:string",
          "efficient_models[0].id:string"}},
        {{"connectors", "capabilities"},
         {"contract_version:int", "capabilities[1]:string", "harnesses[0]:string"}},
        {{"connectors", "status"},
         {"contract_version:int", "authorization:string", "harnesses[0].harness:string",
          "harnesses[0].state:string"}},
        {{"connectors", "list"},
         {"contract_version:int", "available:bool", "connectors[0].key:string",
          "connectors[0].title:string", "connectors[0].availability:string",
          "connectors[0].connected:bool", "connectors[0].logo_url:string"}},
        {{"connectors", "connect", "github", "--no-browser"}, {"key:string", "url:string"}},
        {{"connectors", "disconnect", "slack"},
         {"connector.key:string", "connector.connected:bool"}},
        {{"agent", "status"},
         {"data[0].enabled:bool", "data[0].state:string", "data[0].service:string"}},
        {{"account", "usage", "--days", "7"},
         {"summary.spend_usd:number", "summary.estimated_usage_cost_usd:number",
          "summary.byok_spend_usd:number", "summary.total_tokens:int", "summary.request_count:int",
          "summary.cost_savings_usd:number", "models[0].id:string", "groups[0].id:string",
          "series[6].date:string", "series[0].groups.claude-code.spend_usd:number",
          "input_tokens:int", "cached_input_tokens:int", "credits_usd:number",
          "strategy_savings[0].strategy:string"}},
        {{"account", "usage", "--days", "30", "--end", "2026-11-30", "--by", "harness"},
         {"summary.spend_usd:number", "harnesses[0].harness:string",
          "harnesses[0].spend_usd:number", "harnesses[0].request_count:int"}},
        {{"account", "usage", "--days", "7", "--by", "key"},
         {"groups[0].id:string", "groups[0].label:string",
          "series[0].groups.key_claude_code_7f3a.total_tokens:int"}},
        {{"account", "ai-spend", "--max-age", "600", "--start", "2026-12-01", "--end",
          "2026-12-21"},
         {"available:bool", "spend_limit.amount:number", "spend_limit.current_spend:number",
          "spend_limit.interval:string", "series[0].corvane_api_key_id:string",
          "series[0].points[0].bucket_date:string", "series[0].points[0].cost_usd:number",
          "series[0].model_breakdown[0].model_key:string", "series[4].provider:string",
          "fetched_at:string", "start_date:string", "end_date:string"}},
        {{"account", "ai-spend", "--max-age", "600", "--tag-keys", "--start", "2026-12-01", "--end",
          "2026-12-21"},
         {"available:bool", "tag_keys[0]:string"}},
        {{"account", "ai-spend", "--max-age", "600", "--tag", "team", "--start", "2026-12-20",
          "--end", "2026-12-21"},
         {"tag_key:string", "series[0].tag_value:string", "series[0].points[1].cost_usd:number",
          "series[0].points[1].cached_input_tokens:int"}},
    };
    return cases;
}

// Walks the whole table in one test. ASSERT ends the test at the first failed run or absent field,
// while a wrong type is only recorded and the walk goes on.
TEST(PelmReplies, CarryTheFieldsTheAppDecodes) {
    TestEnvironment::setEnv("PELM_STANDIN_TODAY", "2026-12-21");
    for (const auto& reply : replyCases()) {
        // Adds the command's words to each failure message in this pass, since the messages below
        // name only the field.
        SCOPED_TRACE(reply.words.join(' ').toStdString());
        PelmResult result = runPelm(reply.words);
        ASSERT_EQ(result.status, 0) << result.out.toStdString();
        // The document needs a name of its own: at() returns pointers into it, and they are used
        // until the end of the inner loop.
        Json document = result.json();
        for (const auto& field : reply.fields) {
            // The last colon parts path from type: "[0].api_key:string" splits at position 11 into
            // "[0].api_key" and "string".
            const auto colon = field.rfind(':');
            const Json* value = at(document, field.substr(0, colon));
            // Has to be an ASSERT, because the next line dereferences the pointer.
            ASSERT_NE(value, nullptr) << field;
            EXPECT_TRUE(hasType(*value, field.substr(colon + 1))) << field;
        }
    }
}

TEST(PelmReplies, MaskedKeysAndSecretsFollowTheirFormats) {
    PelmResult list = runPelm({"configure", "list"});
    const std::string masked = at(list.json(), "[0].api_key")->toString();
    EXPECT_EQ(masked, "sk_cv_\u2026Q7xA");

    PelmResult created = runPelm({"keys", "create", "--name", "n"});
    EXPECT_EQ(at(created.json(), "secret"), nullptr) << "only --show-key reveals the secret";
    PelmResult shown = runPelm({"keys", "create", "--name", "n", "--show-key"});
    const std::string secret = at(shown.json(), "secret")->toString();
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    EXPECT_EQ(secret.rfind("sk_cv_", 0), 0u);
    const Json keys = runPelm({"keys", "list", "--limit", "100"}).json();
    const Json& data = *at(keys, "data");
    // Expects the key created last to be the last one listed. With three keys the path becomes
    // "[2].last_four", compared with the final four characters of the secret just shown.
    EXPECT_EQ(at(data, "[" + std::to_string(data.size() - 1) + "].last_four")->toString(),
              secret.substr(secret.size() - 4));
    QFile state(standinFolder() + "/state.json");
    // Without this check an unopened file would read as empty, and the search for the secret below
    // would pass without proving anything.
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    EXPECT_FALSE(state.readAll().contains(QByteArray::fromStdString(secret)))
        << "the state keeps a digest, never the secret";
}

TEST(PelmReplies, UsageAddsUpAndStaysTheSameForTheSameDates) {
    TestEnvironment::setEnv("PELM_STANDIN_TODAY", "2026-12-21");
    const QStringList words = {"account", "usage", "--days", "30", "--by", "key"};
    PelmResult first = runPelm(words);
    Json usage = first.json();
    // The same spend is cut two ways, by day and by key. Each cut must add up to the summary,
    // within a cent to leave room for rounding.
    double seriesSpend = 0, groupSpend = 0;
    for (const auto& day : at(usage, "series")->toArray())
        seriesSpend += at(day, "spend_usd")->toDouble();
    for (const auto& group : at(usage, "groups")->toArray())
        groupSpend += at(group, "spend_usd")->toDouble();
    const double summary = at(usage, "summary.spend_usd")->toDouble();
    EXPECT_GT(summary, 100.0) << "a month of use";
    EXPECT_NEAR(seriesSpend, summary, 0.01);
    EXPECT_NEAR(groupSpend, summary, 0.01);
    // Thirty days have indexes 0 to 29, so the last entry is the day set above and the window
    // includes today.
    EXPECT_EQ(at(usage, "series[29].date")->toString(), "2026-12-21");

    // Another state folder, the same seed and dates: the same figures.
    TestEnvironment::setEnv("PELM_STANDIN_HOME",
                            (TestEnvironment::home() + "/other").toStdString());
    // Compares the raw output byte for byte, so the order of fields and the number format must
    // repeat as well as the figures.
    EXPECT_EQ(runPelm(words).out, first.out);
    TestEnvironment::setEnv("PELM_STANDIN_HOME",
                            (TestEnvironment::home() + "/seeded").toStdString());
    // The seed changes together with a folder not used by the runs above, so state they left
    // behind cannot explain the difference in output.
    TestEnvironment::setEnv("PELM_STANDIN_SEED", "7");
    EXPECT_NE(runPelm(words).out, first.out);
}

// The spend limit's current spend is the month's: what the month's usage was billed through the
// gateway and what the outside series hold, so a panel showing the month reads one total.
TEST(PelmReplies, TheLimitsSpendIsTheMonthsUsageAndOutsideSpend) {
    TestEnvironment::setEnv("PELM_STANDIN_TODAY", "2026-12-21");
    // Twenty-one days ending on 21 December start on the 1st, the same span that the spend command
    // below is given. Change one and the other must follow, or the sums no longer cover the same
    // days.
    Json usage = runPelm({"account", "usage", "--days", "21"}).json();
    Json spend = runPelm({"account", "ai-spend", "--max-age", "600", "--start", "2026-12-01",
                          "--end", "2026-12-21"})
                     .json();
    double outside = 0;
    // Series with a key id are gateway spend, which the usage summary already holds, so adding
    // them would count it twice. With 40 billed through the gateway and 15 outside, the limit must
    // show 55.
    for (const auto& series : at(spend, "series")->toArray())
        if (!series.find("corvane_api_key_id"))
            for (const auto& point : at(series, "points")->toArray())
                outside += at(point, "cost_usd")->toDouble();
    EXPECT_GT(outside, 10.0) << "some spend outside the gateway";
    EXPECT_NEAR(at(spend, "spend_limit.current_spend")->toDouble(),
                at(usage, "summary.spend_usd")->toDouble() + outside, 0.01);
}

TEST(PelmReplies, EndOptionEndsTheWindowAndFutureDaysAreEmpty) {
    TestEnvironment::setEnv("PELM_STANDIN_TODAY", "2026-12-21");
    // The end day counts as one of the three, so the window is 8, 9 and 10 December.
    Json past = runPelm({"account", "usage", "--days", "3", "--end", "2026-12-10"}).json();
    EXPECT_EQ(at(past, "series[0].date")->toString(), "2026-12-08");
    EXPECT_EQ(at(past, "series[2].date")->toString(), "2026-12-10");
    // Two days ending on the 23rd are the 22nd and 23rd, both after the day set above, so the
    // entries exist but hold zero spend.
    Json ahead = runPelm({"account", "usage", "--days", "2", "--end", "2026-12-23"}).json();
    EXPECT_EQ(at(ahead, "series[1].spend_usd")->toDouble(), 0.0);
    EXPECT_EQ(at(ahead, "summary.spend_usd")->toDouble(), 0.0);
}

// The reading of a help text the app does before it relies on the CLI.
std::set<std::string> commandsIn(const std::string& help) {
    std::set<std::string> names;
    bool inside = false;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // The heading itself is not a name, so the loop moves on before the indent check.
        if (line.rfind("Commands:", 0) == 0) {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        // Exactly two spaces mark a command. Deeper lines, such as wrapped descriptions, are
        // passed over without ending the section.
        if (line.rfind("  ", 0) == 0 && line.rfind("   ", 0) != 0) {
            // For "  list  Show" the next space is at 6, so four characters from position 2 give
            // "list". With no later space the length is huge and substr takes the rest of the
            // line.
            names.insert(line.substr(2, line.find(' ', 2) - 2));
        } else if (line.find_first_not_of(" \t") == std::string::npos) {
            // A blank line closes the section, so indented options further down are not taken for
            // commands.
            inside = false;
        }
    }
    return names;
}

TEST(PelmReplies, HelpTextsListTheCommandsTheAppNeeds) {
    const std::vector<std::pair<QString, std::vector<std::string>>> required = {
        {"configure", {"list", "connect", "models", "model"}},
        {"account", {"status", "usage", "login", "logout"}},
        {"keys", {"list", "create"}}};
    for (const auto& [group, commands] : required) {
        PelmResult help = runPelm({group, "--help"});
        ASSERT_EQ(help.status, 0);
        const auto names = commandsIn(help.out.toStdString());
        for (const auto& command : commands)
            EXPECT_TRUE(names.count(command)) << group.toStdString() << " " << command;
    }
    // An old CLI's help lacks newer commands.
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", R"({"old_cli": true})");
    const auto old = commandsIn(runPelm({"configure", "--help"}).out.toStdString());
    // Finding "list" shows that the help was parsed, which gives the two absences below their
    // meaning. Names are compared whole, so "models" could not stand in for "model".
    EXPECT_TRUE(old.count("list"));
    EXPECT_FALSE(old.count("models"));
    EXPECT_FALSE(old.count("model"));
}

} // namespace

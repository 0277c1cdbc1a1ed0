/*
 * Builds the document a new demo account starts from. Small lambdas give harness, key, workload
 * and connector rows a common shape, optional fields are then set on single rows, and the final
 * object joins the lists, which refer to each other by id. The seed, the day and the origin are
 * looked up on each call, while the rest is fixed.
 */
#include "DemoAccount.h"
#include "DemoInternals.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <map>

namespace DemoAccount {

using namespace detail;

Json seededState() {
    const char* seedText = std::getenv("PELM_STANDIN_SEED");
    // An unset or empty variable gives 2026. atoll reports no errors: text that doesn't begin with
    // a number gives seed 0, and "42abc" gives 42.
    const long long seed = seedText && *seedText ? std::atoll(seedText) : 2026;
    // Read once, so that history_start and the keys' creation dates count back from the same day
    // even if midnight passes during the build.
    const QDate day0 = today();
    // key and workload are Json and not strings so that a row can carry Json() where it has none:
    // hermes has neither, and of the five only opencode has a workload.
    auto harness = [](const char* id, const char* name, bool installed, bool connected,
                      const char* model, Json key, Json workload) {
        return Json::object({{"harness", id},
                             {"name", name},
                             {"installed", installed},
                             {"connected", connected},
                             {"model", model},
                             {"key_id", std::move(key)},
                             {"workload", std::move(workload)}});
    };
    // age counts days back from day0, so a larger number means an older key. The CI pipeline key,
    // at 150, is created on the very day the history starts; an age above that would put a key
    // before history_start.
    auto key = [&](const char* id, const char* name, const char* lastFour, int age) {
        return Json::object({{"id", id},
                             {"name", name},
                             {"prefix", "sk_cv_"},
                             {"last_four", lastFour},
                             {"secret_sha256", Json()},
                             {"locked", false},
                             {"created_at", isoDay(day0.addDays(-age))}});
    };
    // Holds just the fields that all workloads share. Settings that belong to one strategy, such
    // as candidates or benchmark weights, are added to the row afterwards.
    auto workload = [](const char* id, const char* name, const char* model, const char* strategy,
                       bool company) {
        return Json::object({{"id", id},
                             {"name", name},
                             {"model", model},
                             {"harness_strategy", strategy},
                             {"company", company}});
    };
    Json nightShift =
        workload("wl_night_shift", "Night shift", "pelm-corvane/night-shift", "vivizavovo", false);
    nightShift["vivizavovo_settings"] = Json::object({{"capable_model", "claude-opus-4-1"},
                                                      {"efficient_model", "claude-haiku-4-5"},
                                                      {"effort", "high"}});
    // The seed covers three cases of this switch: on here, off for triage, and left out for the
    // other workloads. Code that reads a workload has to cope with the key being absent.
    nightShift["cost_efficient_routing_enabled"] = true;
    nightShift["provider_routing_preference"] = "lowest_cost";
    // The opencode harness row refers to this workload twice, by its id wl_triage and by its model
    // pelm-corvane/triage. Changing either here means changing it there as well.
    Json triage = workload("wl_triage", "Triage", "pelm-corvane/triage", "classifier", false);
    // Only the second candidate has a reasoning_effort, so the field is optional within a
    // candidate.
    triage["auto_routing_settings"] = Json::object(
        {{"candidates",
          Json::array({Json::object({{"model", "gpt-5-mini"},
                                     {"description", "Quick questions and one-file edits"}}),
                       Json::object({{"model", "claude-sonnet-4-5"},
                                     {"description", "Changes across several files"},
                                     {"reasoning_effort", "medium"}})})}});
    triage["cost_efficient_routing_enabled"] = false;
    Json bench = workload("wl_bench_weighted", "Bench weighted", "pelm-corvane/bench-weighted",
                          "benchmark", false);
    // The weights add up to 100, so 60 and 40 can be read as percentages of the combined score.
    bench["benchmarks"] =
        Json::array({Json::object({{"benchmark_id", "swe_bench_verified"}, {"weight", 60}}),
                     Json::object({{"benchmark_id", "terminal_bench"}, {"weight", 40}})});
    Json fallback = workload("wl_fallback_chain", "Fallback chain", "pelm-corvane/fallback-chain",
                             "model_list", false);
    fallback["candidate_models"] = Json::array({"claude-sonnet-4-5", "gpt-5", "gemini-2.5-pro"});
    // The one seeded workload with company set. Its id starts with cwl_, where the others start
    // with wl_.
    Json secure = workload("cwl_secure_default", "Secure default", "pelm-corvane/secure-default",
                           "provider_pinned", true);
    secure["provider_routing_preference"] = "data_residency_eu";

    // The logo address is built from the key, so the key also serves as a file name: "slack" gives
    // "slack.svg". The std::string at the front is needed because two character pointers can't be
    // joined with +.
    auto connector = [](const char* key, const char* title, const char* description,
                        const char* availability, bool connected) {
        return Json::object({{"key", key},
                             {"title", title},
                             {"description", description},
                             {"logo_url", std::string("https://logos.pelm.test/") + key + ".svg"},
                             {"availability", availability},
                             {"connected", connected}});
    };
    Json slack = connector("slack", "Slack", "Read and send messages in your workspace",
                           "self_service", true);
    Json github = connector("github", "GitHub", "Issues, pull requests and code search",
                            "self_service", false);
    Json gmail = connector("gmail", "Gmail", "Search and draft mail", "self_service", false);
    // This and the other fields set on single connectors below are present only where they apply,
    // so a reader has to treat a missing release_channel, company_setup_required or
    // internal_service as a normal case.
    gmail["release_channel"] = "beta";
    Json linear = connector("linear", "Linear", "Plan and track issues", "admin", false);
    linear["company_setup_required"] = true;
    Json wiki =
        connector("company_wiki", "Company wiki", "Your company's internal pages", "managed", true);
    wiki["internal_service"] = true;
    Json notes = connector("notion", "Notion", "Pages and databases", "self_service", false);
    notes["release_channel"] = "alpha";

    // The lists are tied together by plain ids that nothing here checks. A harness's key_id has to
    // match a row in keys, opencode's workload a row in workloads, and connector_harnesses repeats
    // the ids of the harness rows, so renaming an id means changing both ends. api_key_id names
    // the CI pipeline key, which no harness row uses. Being installed, being connected and having
    // a key are separate: pi is not connected but keeps its key. The workloads and connectors are
    // copied in here, so fields have to be set on them before this point.
    return Json::object({
        {"version", 1},
        {"seed", seed},
        {"history_start", isoDay(day0.addDays(-150))},
        {"account", Json::object({{"authenticated", true},
                                  {"origin", defaultOrigin()},
                                  {"user", Json::object({{"id", "usr_4f9c2a71"},
                                                         {"email", "dana.reyes@example.com"},
                                                         {"name", "Dana Reyes"}})}})},
        {"connectors_authorization", "authorized"},
        {"connector_harnesses", Json::object({{"claude-code", "enabled"},
                                              {"codex", "enabled"},
                                              {"opencode", "disabled"},
                                              {"pi", "disabled"},
                                              {"hermes", "disabled"}})},
        {"harnesses",
         Json::array({
             harness("claude-code", "Claude Code", true, true, "claude-sonnet-4-5",
                     "key_claude_code_7f3a", Json()),
             harness("codex", "Codex", true, true, "gpt-5-codex", "key_codex_91bd", Json()),
             harness("opencode", "OpenCode", true, true, "pelm-corvane/triage", "key_opencode_c27e",
                     "wl_triage"),
             harness("pi", "Pi", true, false, "gemini-2.5-pro", "key_pi_5d10", Json()),
             harness("hermes", "Hermes", true, false, "deepseek-v3.1", Json(), Json()),
         })},
        {"keys",
         Json::array({key("key_claude_code_7f3a", "Corvane for Mac (claude-code)", "Q7xA", 140),
                      key("key_codex_91bd", "Corvane for Mac (codex)", "m2Kd", 140),
                      key("key_opencode_c27e", "Corvane for Mac (opencode)", "Zr8P", 96),
                      key("key_pi_5d10", "Corvane for Mac (pi)", "t4Wn", 61),
                      key("key_ci_pipeline_0e42", "CI pipeline", "Lh3s", 150)})},
        {"api_key_id", "key_ci_pipeline_0e42"},
        {"workloads", Json::array({nightShift, triage, bench, fallback, secure})},
        {"connectors", Json::array({slack, github, gmail, linear, wiki, notes})},
        {"agent", Json::object({{"enabled", false}, {"state", "disabled"}})},
        {"spend_limit", Json::object({{"amount", 1200},
                                      {"interval", "monthly"},
                                      {"name", "Monthly AI budget"},
                                      {"source", "account"},
                                      {"auto_lock_enabled", false},
                                      {"threshold_percentages", Json::array({50, 80, 100})}})},
        {"updated_harnesses", Json::array()},
        {"scenario_uses", Json::object()},
    });
}

} // namespace DemoAccount

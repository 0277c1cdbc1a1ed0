/*
 * Computes the demo account's usage by formula instead of reading recorded traffic. figures
 * derives the numbers for one day, harness and model from hashes of the state's seed, the names
 * and the day, so the same inputs give the same result on each run. usage adds those up over a
 * span of days into a summary, models, groups and a daily series. Fixed tables supply the harness
 * profiles, prices and model catalogs. today, which can be pinned through the environment, bounds
 * the history at its recent end.
 */
#include "DemoAccount.h"

#include "DemoInternals.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <map>

namespace DemoAccount {
namespace detail {

// Scrambles the bits so that close inputs, such as two days in a row, give results that look
// unrelated. The arithmetic relies on unsigned overflow wrapping. Changing a constant or a shift
// changes the figures of existing demo accounts.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::uint64_t hashText(const std::string& text) {
    std::uint64_t hash = 1469598103934665603ULL;
    // Reading the bytes as unsigned char matters: where char is signed, a byte above 127 would
    // extend its sign through the upper bits, and non-ASCII names would hash differently from one
    // platform to another.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    return hash;
}

// A number in [0, 1) that depends only on the seed, the name and the day.
double unit(std::int64_t seed, const std::string& name, std::int64_t day) {
    // Name and day are mixed separately before being joined with the seed, so a change in any of
    // the three changes the whole value.
    std::uint64_t value = mix(static_cast<std::uint64_t>(seed) ^ mix(hashText(name)) ^
                              mix(static_cast<std::uint64_t>(day) * 0x2545f4914f6cdd1dULL));
    // The shift keeps the top 53 bits, as many as a double holds exactly, and the divisor is 2 to
    // the power 53. The largest result is therefore just below 1, and 1 itself can't occur.
    return static_cast<double>(value >> 11) / 9007199254740992.0;
}

double round4(double value) {
    return std::round(value * 10000.0) / 10000.0;
}

double round2(double value) {
    return std::round(value * 100.0) / 100.0;
}

// Built on the first call and kept until the program ends, so pointers handed out by modelInfo
// stay valid.
const std::vector<ModelInfo>& models() {
    static const std::vector<ModelInfo> table = {
        {"claude-sonnet-4-5", "Claude Sonnet 4.5", 6.2, 0.62},
        {"claude-sonnet-4-5-20250929", "Claude Sonnet 4.5 (2025-09-29)", 6.2, 0.62},
        {"claude-opus-4-1", "Claude Opus 4.1", 31.0, 0.58},
        {"claude-haiku-4-5", "Claude Haiku 4.5", 1.9, 0.5},
        {"claude-3-7-sonnet", "Claude 3.7 Sonnet", 6.0, 0.5},
        {"gpt-5-codex", "GPT-5 Codex", 4.1, 0.55},
        {"gpt-5.1-codex", "GPT-5.1 Codex", 4.3, 0.55},
        {"gpt-5", "GPT-5", 4.0, 0.45},
        {"gpt-5-mini", "GPT-5 mini", 0.8, 0.4},
        {"o4-mini", "o4-mini", 1.6, 0.3},
        {"kimi-k2", "Kimi K2", 1.2, 0.3},
        {"qwen3-coder", "Qwen3 Coder", 1.0, 0.3},
        {"deepseek-v3.1", "DeepSeek V3.1", 0.9, 0.35},
        {"gemini-2.5-pro", "Gemini 2.5 Pro", 4.4, 0.4},
        {"gemini-2.5-flash", "Gemini 2.5 Flash", 0.9, 0.4},
        {"meta-llama/llama-4-maverick", "Llama 4 Maverick", 0.6, 0.2},
    };
    return table;
}

// Null for an unknown id. figures then falls back to a price of 2.0 and a cache share of 0.3, and
// modelLabel shows the id itself.
const ModelInfo* modelInfo(const std::string& id) {
    for (const auto& model : models())
        if (id == model.id)
            return &model;
    return nullptr;
}

// What one harness may choose from. defaultModel has to appear in models as well, or modelCatalog
// marks no entry as the default.
struct CatalogEntry {
    std::string harness;
    std::string defaultModel;
    std::vector<std::string> models;
};

// A model listed here should also have a row in models(), since its label comes from there.
const std::vector<CatalogEntry>& catalogs() {
    static const std::vector<CatalogEntry> table = {
        {"claude-code",
         "claude-sonnet-4-5",
         {"claude-sonnet-4-5", "claude-sonnet-4-5-20250929", "claude-opus-4-1", "claude-haiku-4-5",
          "claude-3-7-sonnet"}},
        {"codex",
         "gpt-5-codex",
         {"gpt-5-codex", "gpt-5.1-codex", "gpt-5", "gpt-5-mini", "o4-mini"}},
        {"opencode",
         "kimi-k2",
         {"kimi-k2", "qwen3-coder", "gpt-5-mini", "claude-sonnet-4-5", "deepseek-v3.1"}},
        {"pi",
         "gemini-2.5-pro",
         {"gemini-2.5-pro", "gemini-2.5-flash", "claude-sonnet-4-5", "gpt-5"}},
        {"hermes",
         "deepseek-v3.1",
         {"deepseek-v3.1", "qwen3-coder", "meta-llama/llama-4-maverick"}},
    };
    return table;
}

// A missing or non-integer seed gives 2026, so a state without one still gets stable figures.
std::int64_t seedOf(const Json& state) {
    const Json* seed = state.find("seed");
    return seed && seed->isInteger() ? seed->toInteger() : 2026;
}

// A missing, non-string or unparsable date falls back to 150 days before today, so in that case
// the start of the history moves forward with the calendar.
QDate historyStart(const Json& state) {
    const Json* start = state.find("history_start");
    if (start && start->isString()) {
        QDate date = QDate::fromString(start->toQString(), Qt::ISODate);
        if (date.isValid())
            return date;
    }
    return today().addDays(-150);
}

std::string isoDay(const QDate& day) {
    return day.toString(Qt::ISODate).toStdString();
}

// Rounds to four decimals for output while the sums themselves stay unrounded. The two flags
// choose the columns: request counts, and input with cached input tokens.
Json figuresJson(const Figures& f, bool withRequests, bool withInput) {
    Json row = Json::object();
    row["spend_usd"] = round4(f.spend);
    row["estimated_usage_cost_usd"] = round4(f.estimated);
    row["unbilled_shared_key_cost_usd"] = round4(f.unbilled);
    row["total_tokens"] = f.tokens;
    if (withRequests)
        row["request_count"] = f.requests;
    if (withInput) {
        row["input_tokens"] = f.input;
        row["cached_input_tokens"] = f.cached;
    }
    return row;
}

std::string field(const Json& row, const char* key) {
    const Json* value = row.find(key);
    return value && value->isString() ? value->toString() : std::string();
}

// The name in the state wins, then the built-in profile's, then the bare id, so the label is empty
// only if one of these sources is itself empty.
std::string harnessName(const Json& state, const std::string& id) {
    if (const Json* harnesses = state.find("harnesses"))
        for (const auto& h : harnesses->toArray())
            if (field(h, "harness") == id)
                return field(h, "name");
    if (const auto* p = profile(id))
        return p->name;
    return id;
}

// The key each harness's traffic went through: its current key, else the first key.
std::map<std::string, std::string> keyOfHarness(const Json& state) {
    std::map<std::string, std::string> result;
    if (const Json* harnesses = state.find("harnesses"))
        for (const auto& h : harnesses->toArray()) {
            const Json* key = h.find("key_id");
            // A harness whose key_id is not a string gets no entry here, and usage then groups its
            // traffic under "unassigned".
            if (key && key->isString())
                result[field(h, "harness")] = key->toString();
        }
    // Direct API traffic has no harness row to take a key from, so its key id comes from a field
    // of its own in the state.
    if (const Json* api = state.find("api_key_id"); api && api->isString())
        result["api"] = api->toString();
    return result;
}

std::string keyName(const Json& state, const std::string& keyId) {
    if (const Json* keys = state.find("keys"))
        for (const auto& key : keys->toArray())
            if (field(key, "id") == keyId)
                return field(key, "name");
    // A key that is no longer in the state is shown by its id.
    return keyId;
}

QDate pinnedDay() {
    // The variable is read once, on the first call, so a later change to the environment has no
    // effect in this process. Unset or unparsable text leaves an invalid date, and today then uses
    // the computer's clock.
    static const QDate pinned = [] {
        const char* text = std::getenv("PELM_STANDIN_TODAY");
        return text ? QDate::fromString(QString::fromLatin1(text), Qt::ISODate) : QDate();
    }();
    return pinned;
}

} // namespace detail

using namespace detail;

QDate today() {
    return pinnedDay().isValid() ? pinnedDay() : QDate::currentDate();
}

// A figure added to the struct must be added here too, or it will be missing from the totals built
// by usage.
void Figures::add(const Figures& o) {
    spend += o.spend;
    estimated += o.estimated;
    ownKeys += o.ownKeys;
    unbilled += o.unbilled;
    savings += o.savings;
    tokens += o.tokens;
    input += o.input;
    cached += o.cached;
    requests += o.requests;
}

// The model weights are relative, because figures divides by their sum. A profile with a daily
// base of 0.0, like "hermes", yields no usage. The row order is also the order in which usage
// visits the harnesses.
const std::vector<HarnessProfile>& profiles() {
    static const std::vector<HarnessProfile> table = {
        {"claude-code",
         "Claude Code",
         14.0,
         false,
         true,
         {{"claude-sonnet-4-5", 0.62}, {"claude-opus-4-1", 0.26}, {"claude-haiku-4-5", 0.12}}},
        {"codex", "Codex", 9.0, false, true, {{"gpt-5-codex", 0.74}, {"gpt-5-mini", 0.26}}},
        {"opencode", "OpenCode", 3.2, false, true, {{"kimi-k2", 0.55}, {"qwen3-coder", 0.45}}},
        {"pi", "Pi", 2.1, true, false, {{"gemini-2.5-pro", 1.0}}},
        {"hermes", "Hermes", 0.0, false, true, {{"deepseek-v3.1", 1.0}}},
        {"api", "API", 1.6, false, false, {{"gpt-5-mini", 1.0}}},
    };
    return table;
}

const HarnessProfile* profile(const std::string& id) {
    for (const auto& p : profiles())
        if (p.id == id)
            return &p;
    return nullptr;
}

std::string defaultOrigin() {
    return "https://corvane.pelm.test";
}

std::string modelLabel(const std::string& model) {
    if (const auto* info = modelInfo(model))
        return info->name;
    return model;
}

// Returns null for a harness without a catalog; the models command turns that into an empty list.
Json modelCatalog(const std::string& harness) {
    for (const auto& catalog : catalogs()) {
        if (catalog.harness != harness)
            continue;
        Json list = Json::array();
        for (const auto& id : catalog.models)
            list.push(Json::object({{"id", id},
                                    {"name", modelLabel(id)},
                                    {"is_default", id == catalog.defaultModel}}));
        return Json::object(
            {{"harness", harness}, {"default_model", catalog.defaultModel}, {"models", list}});
    }
    return Json();
}

bool offersModel(const std::string& harness, const std::string& model) {
    for (const auto& catalog : catalogs())
        if (catalog.harness == harness)
            for (const auto& id : catalog.models)
                if (id == model)
                    return true;
    return false;
}

// Gives one model's part of one harness's day. It stores nothing and depends only on its
// arguments, the tables and today, so it can be called again for any day and gives the same
// numbers.
Figures figures(const Json& state, const QDate& day, const std::string& harness,
                const std::string& model) {
    Figures f;
    const HarnessProfile* p = profile(harness);
    // Unknown harnesses, profiles without a daily base, days still to come and days before the
    // history give empty figures instead of an error.
    if (!p || p->dailyBase <= 0 || day > today() || day < historyStart(state))
        return f;
    const std::int64_t seed = seedOf(state);
    const std::int64_t jd = day.toJulianDay();
    double weekday = 1.0;
    // Qt counts Monday as 1, so 6 is Saturday and 7 is Sunday.
    if (day.dayOfWeek() == 6)
        weekday = 0.35;
    else if (day.dayOfWeek() == 7)
        weekday = 0.2;
    // A slow wave between 0.8 and 1.2: a sine of 0 gives 1.0, a sine of 1 gives 1.2. Dividing the
    // day number by 9 makes one wave last about 57 days.
    const double trend = 0.8 + 0.4 * (std::sin(static_cast<double>(jd) / 9.0) + 1.0) / 2.0;
    // From 0.55 to just under 1.45. The fixed name "day" makes this factor the same for all
    // harnesses, so they have busy and quiet days together; the next factor then varies them one
    // by one.
    const double dayNoise = 0.55 + 0.9 * unit(seed, "day", jd);
    const double harnessNoise = 0.6 + 0.8 * unit(seed, harness, jd);
    double shareTotal = 0;
    double share = 0;
    // Each weight is varied by a factor from 0.7 to just under 1.3. All models have to be walked
    // although one is asked for, since dividing by the varied sum makes the parts add up to the
    // harness's whole cost, apart from rounding.
    for (const auto& [id, weight] : p->models) {
        double w = weight * (0.7 + 0.6 * unit(seed, harness + "/" + id, jd));
        shareTotal += w;
        if (id == model)
            share = w;
    }
    // A model that is not in the profile ends here with share still 0. The test also keeps the
    // division below from meeting a total of zero.
    if (share <= 0)
        return f;
    // With each factor at 1.0 on a weekday, claude-sonnet-4-5 in claude-code costs 14.0 * 0.62 =
    // 8.68. At 6.2 per million that makes 1,400,000 tokens, of which 1,120,000 are input and
    // 694,400 of those cached, in 127 requests.
    const double cost =
        round4(p->dailyBase * weekday * trend * dayNoise * harnessNoise * share / shareTotal);
    const ModelInfo* info = modelInfo(model);
    const double price = info ? info->pricePerMillion : 2.0;
    f.estimated = cost;
    // The cost goes to exactly one of ownKeys and spend, while estimated holds it either way.
    // Usage on a harness's own provider key therefore takes nothing from the credits.
    if (p->ownProviderKey)
        f.ownKeys = cost;
    else
        f.spend = cost;
    // Between 12 and just under 22 percent of the cost.
    if (p->routed)
        f.savings = round4(cost * (0.12 + 0.1 * unit(seed, "savings", jd)));
    f.tokens = static_cast<long long>(std::llround(cost / price * 1'000'000.0));
    f.input = static_cast<long long>(std::llround(static_cast<double>(f.tokens) * 0.8));
    f.cached = static_cast<long long>(
        std::llround(static_cast<double>(f.input) * (info ? info->cacheShare : 0.3)));
    // Whole-number division would turn a small day into no requests: 5,000 / 11,000 is 0. The
    // minimum of 1 prevents that, and no tokens still means no requests.
    f.requests = f.tokens > 0 ? std::max<long long>(1, f.tokens / 11000) : 0;
    return f;
}

// Walks day by day, harness by harness and model by model, adding each set of figures to several
// totals at once, and then turns the totals into JSON. The credits are worked out separately, over
// a span of their own.
Json usage(const Json& state, const UsageQuery& query) {
    const QDate end = query.end.isValid() ? query.end : today();
    const int days = std::max(1, query.days);
    // Both ends count: 7 days ending on the 10th start on the 4th. Zero or a negative count has
    // already been raised to 1.
    const QDate start = end.addDays(-(days - 1));
    const auto keys = keyOfHarness(state);

    std::vector<std::string> harnessIds;
    // An unknown harness leaves this list empty; the reply then has zero totals but still an entry
    // for each day.
    for (const auto& p : profiles())
        if (!query.harness || *query.harness == p.id)
            harnessIds.push_back(p.id);

    // What a group is: a model (one harness asked), a key, or a harness.
    auto groupOf = [&](const std::string& harness, const std::string& model) -> std::string {
        // A chosen harness takes precedence over `by`. groupLabel must test the cases in the same
        // order, or ids of one kind would be labelled as another.
        if (query.harness)
            return model;
        if (query.by == "key") {
            auto it = keys.find(harness);
            return it == keys.end() ? std::string("unassigned") : it->second;
        }
        // API traffic belongs to no harness, so its group is empty and the loop skips it there. It
        // still counts in the summary, the models and the day's total, so the groups can add up to
        // less than the summary.
        return harness == "api" ? std::string() : harness;
    };
    auto groupLabel = [&](const std::string& id) -> std::string {
        if (query.harness)
            return modelLabel(id);
        if (query.by == "key")
            return id == "unassigned" ? std::string("No key") : keyName(state, id);
        return harnessName(state, id);
    };

    Figures summary;
    // The maps sort by id, so these lists remember the order in which ids first appeared, and the
    // rows are written in that order.
    std::vector<std::string> modelOrder, groupOrder, harnessOrder;
    std::map<std::string, Figures> byModel, byGroup, byHarness;
    Json series = Json::array();
    for (QDate day = start; day <= end; day = day.addDays(1)) {
        Figures dayTotal;
        std::map<std::string, Figures> dayGroups;
        std::vector<std::string> dayGroupOrder;
        for (const auto& harness : harnessIds) {
            for (const auto& [model, share] : profile(harness)->models) {
                (void)share;
                Figures f = figures(state, day, harness, model);
                // Skipping empty figures keeps models, groups and harnesses without usage in the
                // span out of the reply altogether.
                if (f.estimated <= 0)
                    continue;
                dayTotal.add(f);
                if (!byModel.count(model))
                    modelOrder.push_back(model);
                byModel[model].add(f);
                if (harness != "api") {
                    if (!byHarness.count(harness))
                        harnessOrder.push_back(harness);
                    byHarness[harness].add(f);
                }
                std::string group = groupOf(harness, model);
                if (group.empty())
                    continue;
                if (!byGroup.count(group))
                    groupOrder.push_back(group);
                byGroup[group].add(f);
                if (!dayGroups.count(group))
                    dayGroupOrder.push_back(group);
                dayGroups[group].add(f);
            }
        }
        // Done for empty days as well, so the series has one entry per day without gaps.
        summary.add(dayTotal);
        Json entry = figuresJson(dayTotal, false, true);
        entry["date"] = isoDay(day);
        Json slices = Json::object();
        for (const auto& group : dayGroupOrder)
            slices[group] = figuresJson(dayGroups[group], false, true);
        entry["groups"] = slices;
        series.push(entry);
    }

    Json models = Json::array();
    for (const auto& model : modelOrder) {
        // Model rows carry request counts and no input tokens; the group rows below carry input
        // tokens and no request counts.
        Json row = figuresJson(byModel[model], true, false);
        row["id"] = model;
        row["label"] = modelLabel(model);
        models.push(row);
    }
    Json groups = Json::array();
    for (const auto& group : groupOrder) {
        Json row = figuresJson(byGroup[group], false, true);
        row["id"] = group;
        row["label"] = groupLabel(group);
        groups.push(row);
    }

    Json summaryJson = figuresJson(summary, true, false);
    summaryJson["byok_spend_usd"] = round4(summary.ownKeys);
    summaryJson["cost_savings_usd"] = round4(summary.savings);

    Json reply = Json::object();
    reply["summary"] = summaryJson;
    reply["models"] = models;
    reply["groups"] = groups;
    reply["series"] = series;
    reply["input_tokens"] = summary.input;
    reply["cached_input_tokens"] = summary.cached;
    reply["start_date"] = isoDay(start);
    reply["end_date"] = isoDay(end);
    reply["days"] = days;

    // Credits: a monthly allowance less what the last 30 days spent.
    Figures month;
    // 29 days back plus today makes 30. The span and the harnesses are fixed, so the credits stay
    // the same whatever the query asks for.
    for (QDate day = today().addDays(-29); day <= today(); day = day.addDays(1))
        for (const auto& p : profiles())
            for (const auto& [model, share] : p.models) {
                (void)share;
                month.add(figures(state, day, p.id, model));
            }
    // Spending 250.50 leaves 749.50; spending more than 1000 leaves 0 and not a negative amount.
    reply["credits_usd"] = round2(std::max(0.0, 1000.0 - month.spend));
    reply["credits_scope"] = "personal";
    reply["credits_unlimited"] = false;
    // Of savings of 10.00 these two strategies get 5.80 and 3.00. The remaining 12 percent is not
    // listed, so the strategies add up to less than "cost_savings_usd" in the summary.
    const double vivizavovo = round4(summary.savings * 0.58);
    const double provider = round4(summary.savings * 0.3);
    reply["strategy_savings"] =
        Json::array({Json::object({{"strategy", "vivizavovo_routing"},
                                   {"cost_savings_usd", vivizavovo},
                                   {"estimated_time_savings_seconds", summary.requests * 2}}),
                     Json::object({{"strategy", "cross_provider_routing"},
                                   {"cost_savings_usd", provider},
                                   {"estimated_time_savings_seconds", summary.requests / 2}})});

    // Taken from byHarness, which leaves out API traffic, so these rows too can add up to less
    // than the summary.
    if (query.by == "harness") {
        Json rows = Json::array();
        for (const auto& harness : harnessOrder) {
            const Figures& f = byHarness[harness];
            rows.push(Json::object({{"harness", harness},
                                    {"spend_usd", round4(f.spend)},
                                    {"estimated_usage_cost_usd", round4(f.estimated)},
                                    {"total_tokens", f.tokens},
                                    {"request_count", f.requests}}));
        }
        reply["harnesses"] = rows;
    }
    return reply;
}

Json benchmarks() {
    return Json::object(
        {{"max_selections", 3},
         {"data",
          Json::array({Json::object({{"id", "swe_bench_verified"}, {"name", "SWE-bench Verified"}}),
                       Json::object({{"id", "terminal_bench"}, {"name", "Terminal-Bench"}}),
                       Json::object({{"id", "aider_polyglot"}, {"name", "Aider Polyglot"}}),
                       Json::object({{"id", "livecodebench"}, {"name", "LiveCodeBench"}})})}});
}

// The argument narrows only the efficient models; the capable list stays the same.
// "claude-opus-4-1" leaves Claude Haiku 4.5, "gpt-5" leaves GPT-5 mini, and any other given id
// leaves Gemini 2.5 Flash. Without an argument all four are offered.
Json vivizavovoModels(const std::optional<std::string>& capable) {
    auto option = [](const char* id) {
        return Json::object({{"id", id}, {"display_name", modelLabel(id)}});
    };
    Json capableModels = Json::array({option("claude-opus-4-1"), option("claude-sonnet-4-5"),
                                      option("gpt-5"), option("gemini-2.5-pro")});
    Json efficient = Json::array();
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
    const bool anthropic = capable && capable->rfind("claude", 0) == 0;
    const bool openai = capable && capable->rfind("gpt", 0) == 0;
    if (!capable || anthropic)
        efficient.push(option("claude-haiku-4-5"));
    if (!capable || openai)
        efficient.push(option("gpt-5-mini"));
    if (!capable || (!anthropic && !openai))
        efficient.push(option("gemini-2.5-flash"));
    if (!capable)
        efficient.push(option("deepseek-v3.1"));
    return Json::object({{"capable_models", capableModels}, {"efficient_models", efficient}});
}

} // namespace DemoAccount

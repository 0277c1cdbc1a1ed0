/*
 * Answers the spend queries with day-by-day series computed from the state. aiSpend limits the
 * dates asked for, sums the figures of the harnesses behind each gateway key, does the same for a
 * fixed table of outside sources, and then works out the month's spend from both. Each series is
 * collected in a SeriesBuild and turned into Json by finishSeries. aiSpendTag instead splits the
 * profiles' daily totals by fixed shares. The state is only read, and days are counted in UTC.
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

namespace {

// provider and product together also name the random sequence used by outsideDay, so changing
// either changes the numbers of that source. The label only goes into the reply.
struct OutsideSeries {
    const char* provider;
    const char* product; // may be empty
    // As the service labels them: a direct provider's products name the provider too, so they
    // never read as the agent of the same name whose spend went through the gateway.
    const char* label;
    // US dollars on a weekday, before the day's random factor.
    double dailyBase;
    // Model id and share of the day's cost. The shares of a row have to add up to 1, or the
    // models' costs would no longer make up the whole day's cost.
    std::vector<std::pair<std::string, double>> models;
    // Sends bucket_date in the form rfcDay writes instead of as an ISO timestamp.
    bool rfcDates;
};

// Built on the first call and then shared by reference. The outside series appear in the reply in
// the order of these rows.
const std::vector<OutsideSeries>& outsideSeries() {
    static const std::vector<OutsideSeries> table = {
        {"OPENAI", "codex", "OpenAI · Codex", 4.2, {{"gpt-5-codex", 0.8}, {"gpt-5", 0.2}}, false},
        {"OPENAI", "chatgpt", "OpenAI · ChatGPT", 0.7, {{"gpt-5", 1.0}}, false},
        {"ANTHROPIC",
         "claude_code",
         "Anthropic · Claude Code",
         6.1,
         {{"claude-sonnet-4-5", 0.7}, {"claude-opus-4-1", 0.3}},
         false},
        {"ANTHROPIC", "cowork", "Anthropic · Cowork", 0.9, {{"claude-sonnet-4-5", 1.0}}, false},
        {"PELM", "snorvel", "Snorvel", 2.0, {{"claude-sonnet-4-5", 0.6}, {"gpt-5", 0.4}}, false},
        {"PELM", "vistrel", "Vistrel", 0.5, {{"claude-sonnet-4-5", 1.0}}, false},
        {"PELM", "lumeth", "Lumeth", 0.8, {{"gpt-5-mini", 1.0}}, false},
        {"CURSOR", "", "Cursor", 3.0, {{"claude-sonnet-4-5", 0.5}, {"gpt-5", 0.5}}, true},
        {"GOOGLE", "gemini", "Gemini", 0.4, {{"gemini-2.5-pro", 1.0}}, false},
    };
    return table;
}

// One day's figures of an outside source, per model; none before the account's history.
std::vector<std::pair<std::string, Figures>> outsideDay(const OutsideSeries& outside,
                                                        std::int64_t seed, const QDate& day,
                                                        const QDate& historyBegin) {
    std::vector<std::pair<std::string, Figures>> out;
    if (day < historyBegin)
        return out;
    const std::string name = std::string(outside.provider) + "/" + outside.product;
    // Qt counts days from Monday as 1, so 6 and 7 are the weekend, which gets 40 percent of the
    // weekday cost.
    const double weekday = day.dayOfWeek() >= 6 ? 0.4 : 1.0;
    // unit is at least 0 and below 1, so the random factor runs from 0.5 up to just under 1.5. For
    // a base of 4.2 on a Saturday with unit at 0.5, the cost is 4.2 * 0.4 * 1.0 = 1.68, and a
    // model with share 0.8 gets 1.344.
    const double cost = outside.dailyBase * weekday * (0.5 + unit(seed, name, day.toJulianDay()));
    for (const auto& [model, share] : outside.models) {
        // The cost goes into estimated and spend stays 0, which is why the month's sum in aiSpend
        // adds estimated for outside sources but spend for the profiles.
        Figures f;
        f.estimated = round4(cost * share);
        const ModelInfo* info = modelInfo(model);
        // Works back from dollars to tokens. At the fallback price of 2.0 per million, 1.344
        // dollars make 672000 tokens, of which 537600 are input and 268800 of those cached.
        f.tokens = static_cast<long long>(
            std::llround(f.estimated / (info ? info->pricePerMillion : 2.0) * 1e6));
        // Multiplying before dividing keeps small counts from vanishing in integer division: 7
        // tokens give 5, where 7 / 10 * 8 would give 0. Cached stays within input and input within
        // tokens, so the differences taken in finishSeries don't go negative.
        f.input = f.tokens * 8 / 10;
        f.cached = f.input / 2;
        out.emplace_back(model, f);
    }
    return out;
}

// Takes its English names from tables, so the text doesn't depend on the locale. The day has to be
// valid: Qt numbers weekdays and months from 1 but gives 0 for an invalid date, which would index
// before the tables.
std::string rfcDay(const QDate& day) {
    static const char* names[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d 00:00:00 GMT", names[day.dayOfWeek() - 1],
                  day.day(), months[day.month() - 1], day.year());
    return text;
}

// A pinned day wins over the clock, so fixtures keep their range. Otherwise this is the UTC day,
// which can differ from the account's local day around midnight.
QDate utcToday() {
    return pinnedDay().isValid() ? pinnedDay() : QDateTime::currentDateTimeUtc().date();
}

// The running sums of one series. modelOrder keeps models in the order they first appeared, which
// the map, sorted by id, would lose; a model has to be put in both. total adds up unrounded day
// costs.
struct SeriesBuild {
    Json points = Json::array();
    std::map<std::string, Figures> models;
    std::vector<std::string> modelOrder;
    double total = 0;
};

// Input is reported without its cached part, so the three token counts add up to f.tokens: 1000
// tokens with 800 input, 400 of it cached, give 400, 400 and 200. Costs are rounded only here,
// after summing, so the total can differ in the last digit from the sum of the rounded points.
Json finishSeries(Json head, SeriesBuild& build, const std::optional<std::string>& onlyModel) {
    Json breakdown = Json::array();
    for (const auto& model : build.modelOrder) {
        if (onlyModel && *onlyModel != model)
            continue;
        const Figures& f = build.models[model];
        breakdown.push(Json::object({{"model", modelLabel(model)},
                                     {"model_key", model},
                                     {"total_cost_usd", round4(f.estimated)},
                                     {"total_input_tokens", f.input - f.cached},
                                     {"total_cached_input_tokens", f.cached},
                                     {"total_output_tokens", f.tokens - f.input}}));
    }
    head["total_cost_usd"] = round4(build.total);
    head["model_breakdown"] = breakdown;
    head["points"] = build.points;
    return head;
}

} // namespace

Json aiSpend(const Json& state, const SpendQuery& query) {
    // A missing or future end becomes the current UTC day, and a missing start or one after the
    // end becomes the end, so the range holds at least one day. Asked for the 5th to the 20th on
    // the 12th, it covers the 5th to the 12th.
    const QDate end = std::min(query.end.isValid() ? query.end : utcToday(), utcToday());
    const QDate start = query.start.isValid() && query.start <= end ? query.start : end;
    const auto keys = keyOfHarness(state);
    const std::int64_t seed = seedOf(state);
    Json series = Json::array();

    // Spend through the gateway, one series per key.
    std::map<std::string, std::vector<std::string>> harnessesOfKey;
    std::vector<std::string> keyOrder;
    for (const auto& p : profiles()) {
        auto it = keys.find(p.id);
        if (it == keys.end() || p.ownProviderKey)
            continue;
        // This test has to come before the next use of operator[], which creates the entry; the
        // other way round, keyOrder would stay empty. Harnesses that share a key end up in one
        // series.
        if (!harnessesOfKey.count(it->second))
            keyOrder.push_back(it->second);
        harnessesOfKey[it->second].push_back(p.id);
    }
    for (const auto& key : keyOrder) {
        SeriesBuild build;
        for (QDate day = start; day <= end; day = day.addDays(1)) {
            double dayCost = 0;
            for (const auto& harness : harnessesOfKey[key])
                for (const auto& [model, share] : profile(harness)->models) {
                    (void)share;
                    Figures f = figures(state, day, harness, model);
                    // Skipping before anything is added keeps models without cost, or outside the
                    // filter, out of both the day's cost and the breakdown.
                    if (f.estimated <= 0 || (query.model && *query.model != model))
                        continue;
                    dayCost += f.estimated;
                    if (!build.models.count(model))
                        build.modelOrder.push_back(model);
                    build.models[model].add(f);
                }
            build.total += dayCost;
            // Pushed even when the cost is zero, so a series has one point for each day of the
            // range.
            build.points.push(
                Json::object({{"bucket_date", isoDay(day)}, {"cost_usd", round4(dayCost)}}));
        }
        // With a model filter, a series that never used the model is dropped. Without one, a
        // series with no spend stays in the reply with zero points.
        if (query.model && build.modelOrder.empty())
            continue;
        series.push(finishSeries(Json::object({{"provider", "PELM"},
                                               {"product", "corvane"},
                                               {"corvane_api_key_id", key},
                                               {"display_label", keyName(state, key)}}),
                                 build, query.model));
    }

    // Spend outside the gateway.
    const QDate historyBegin = historyStart(state);
    for (const auto& outside : outsideSeries()) {
        SeriesBuild build;
        for (QDate day = start; day <= end; day = day.addDays(1)) {
            double dayCost = 0;
            for (const auto& [model, f] : outsideDay(outside, seed, day, historyBegin)) {
                if (query.model && *query.model != model)
                    continue;
                dayCost += f.estimated;
                if (!build.models.count(model))
                    build.modelOrder.push_back(model);
                build.models[model].add(f);
            }
            build.total += dayCost;
            // The day is written differently from the gateway series, which send the bare date:
            // here it is a midnight timestamp, or the rfcDay form for sources that ask for it.
            build.points.push(Json::object(
                {{"bucket_date", outside.rfcDates ? rfcDay(day) : isoDay(day) + "T00:00:00Z"},
                 {"cost_usd", round4(dayCost)}}));
        }
        if (query.model && build.modelOrder.empty())
            continue;
        Json head =
            Json::object({{"provider", outside.provider}, {"display_label", outside.label}});
        // A source without a product leaves the key out instead of sending an empty string.
        if (*outside.product)
            head["product"] = outside.product;
        series.push(finishSeries(head, build, query.model));
    }

    // Spend of the current limit period (the UTC month so far): what the account was billed
    // through the gateway (not what agents on their own provider keys paid there) and what the
    // outside series hold, figure for figure, so the usage of that month and this agree.
    double monthSpend = 0;
    // Runs from the first of the month to today, whatever dates and model the query names, so
    // current_spend doesn't change with the range or the filter.
    for (QDate day = QDate(utcToday().year(), utcToday().month(), 1); day <= utcToday();
         day = day.addDays(1)) {
        for (const auto& p : profiles())
            for (const auto& [model, share] : p.models) {
                (void)share;
                monthSpend += figures(state, day, p.id, model).spend;
            }
        for (const auto& outside : outsideSeries())
            for (const auto& [model, f] : outsideDay(outside, seed, day, historyBegin))
                monthSpend += f.estimated;
    }
    // Works on a copy, so current_spend goes into the reply and not into the state. If the state
    // has no limit, the object holds current_spend alone.
    Json limit = state.find("spend_limit") ? *state.find("spend_limit") : Json::object();
    limit["current_spend"] = round2(monthSpend);

    // A pinned day reads as fetched at its noon, so fixtures come out the same every time.
    const QDateTime now = pinnedDay().isValid()
                              ? QDateTime(pinnedDay(), QTime(12, 0), QTimeZone::utc())
                              : QDateTime::currentDateTimeUtc();
    Json reply = Json::object();
    reply["available"] = true;
    reply["series"] = series;
    reply["spend_limit"] = limit;
    reply["stale"] = false;
    // Qt's time gives milliseconds, so they are multiplied by 1000 and padded to six digits to
    // read as microseconds: 7 ms becomes ".007000Z".
    reply["fetched_at"] =
        now.toString("yyyy-MM-dd'T'HH:mm:ss").toStdString() + "." +
        QString::number(now.time().msec() * 1000).rightJustified(6, '0').toStdString() + "Z";
    reply["start_date"] = isoDay(start);
    reply["end_date"] = isoDay(end);
    return reply;
}

Json aiSpendTagKeys(const Json&, const SpendQuery&) {
    return Json::object({{"available", true}, {"tag_keys", Json::array({"team", "cost_center"})}});
}

Json aiSpendTag(const Json& state, const std::string& tag, const SpendQuery& query) {
    // Each tag's shares add up to 1, so its values together account for the whole daily total. An
    // unknown tag is answered with available set to false, not with an empty series.
    std::vector<std::pair<std::string, double>> values;
    if (tag == "team")
        values = {{"platform", 0.5}, {"mobile", 0.3}, {"data", 0.2}};
    else if (tag == "cost_center")
        values = {{"cc_1001", 0.65}, {"cc_2002", 0.35}};
    else
        return Json::object({{"available", false}, {"reason", "unsupported"}, {"tag_key", tag}});
    const QDate end = std::min(query.end.isValid() ? query.end : utcToday(), utcToday());
    const QDate start = query.start.isValid() && query.start <= end ? query.start : end;
    Json series = Json::array();
    for (const auto& [value, share] : values) {
        Json points = Json::array();
        for (QDate day = start; day <= end; day = day.addDays(1)) {
            // Sums all profiles, including those on their own provider keys or without a key,
            // which the per-key series of aiSpend leave out. The two replies can therefore show
            // different totals for the same day.
            Figures total;
            for (const auto& p : profiles())
                for (const auto& [model, modelShare] : p.models) {
                    (void)modelShare;
                    total.add(figures(state, day, p.id, model));
                }
            // The casts drop the fraction, so the values' token counts can add up to slightly less
            // than the total: half of 1001 tokens is sent as 500.
            points.push(Json::object(
                {{"bucket_date", isoDay(day)},
                 {"cost_usd", round4(total.estimated * share)},
                 {"input_tokens", static_cast<long long>(static_cast<double>(total.input) * share)},
                 {"output_tokens",
                  static_cast<long long>(static_cast<double>(total.tokens - total.input) * share)},
                 {"cached_input_tokens",
                  static_cast<long long>(static_cast<double>(total.cached) * share)}}));
        }
        // The label is made from the value for display, "platform" to "Platform" and "cc_1001" to
        // "Cc 1001", while tag_value keeps the original. Writing to label[0] needs a value that
        // isn't empty, as the fixed ones above are.
        QString label = QString::fromStdString(value);
        label[0] = label[0].toUpper();
        series.push(Json::object(
            {{"tag_value", value}, {"tag_label", label.replace('_', ' ')}, {"points", points}}));
    }
    return Json::object({{"available", true}, {"tag_key", tag}, {"series", series}});
}

} // namespace DemoAccount

// Decoding and trimming a long usage reply, and the three AI-spend aggregations over a large
// read. Data is generated here, so runs are repeatable.
#include "usage/AISpend.h"
#include "usage/Usage.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

// 2024 is a leap year, so offset 365 is still 2024-12-31 and offset 399, the last one used, is
// 2025-02-03.
QString dayKey(int offset) {
    return QDate(2024, 1, 1).addDays(offset).toString("yyyy-MM-dd");
}

// 400 days, 30 groups, every day slicing every group.
std::string usageReply() {
    Json series = Json::array();
    // 400 days of 30 groups make 12,000 slices. The estimated cost is written as text with six
    // decimals ("0.600000" for group 3) beside plain numbers, so decoding meets both forms.
    for (int d = 0; d < 400; ++d) {
        Json groups = Json::object();
        for (int g = 0; g < 30; ++g)
            groups["group_" + std::to_string(g)] =
                Json::object({{"spend_usd", Json(0.1 * g)},
                              {"estimated_usage_cost_usd", Json(std::to_string(0.2 * g))},
                              {"total_tokens", Json(1000 + g)}});
        series.push(Json::object({{"date", Json(dayKey(d))},
                                  {"spend_usd", Json(3.0)},
                                  {"total_tokens", Json(30000)},
                                  {"groups", groups}}));
    }
    Json groups = Json::array();
    // Ids are spelled as the keys of the days' groups. Each row's spend is the sum of its slices:
    // group 3 has 0.3 a day, 120 over 400 days.
    for (int g = 0; g < 30; ++g)
        groups.push(Json::object({{"id", Json("group_" + std::to_string(g))},
                                  {"label", Json("Group " + std::to_string(g))},
                                  {"spend_usd", Json(40.0 * g)}}));
    return Json::object({{"summary", Json::object({{"spend_usd", Json(1200.0)}})},
                         {"groups", groups},
                         {"series", series}})
        .write();
}

// 100 series x 365 points x 10 models; a third go through the service.
AISpend spendRead() {
    static const char* providers[] = {"OPENAI", "ANTHROPIC", "CURSOR", "PELM", "Acme"};
    // Paired with `providers` by index, so both lists need five entries. The "_x" suffix goes to
    // multiples of ten, which are also multiples of five, so it only ever makes "codex_x": ten
    // series have that product and ten plain "codex".
    static const char* products[] = {"codex", "claude_code", "tab", "vistrel-cells", "bot"};
    Json series = Json::array();
    for (int s = 0; s < 100; ++s) {
        Json points = Json::array();
        for (int d = 0; d < 365; ++d)
            points.push(Json::object({{"bucket_date", Json(dayKey(d) + "T00:00:00Z")},
                                      {"cost_usd", Json(0.01 * (d % 7 + 1))}}));
        Json models = Json::array();
        // The same ten keys recur in each series. Model 0 has a cost but zero input tokens.
        for (int m = 0; m < 10; ++m)
            models.push(Json::object({{"model_key", Json("model-" + std::to_string(m))},
                                      {"total_cost_usd", Json(1.0 + m)},
                                      {"total_input_tokens", Json(1000 * m)}}));
        Json one =
            Json::object({{"provider", Json(providers[s % 5])},
                          {"product", Json(std::string(products[s % 5]) + (s % 10 ? "" : "_x"))},
                          {"total_cost_usd", Json(14.6)},
                          {"model_breakdown", models},
                          {"points", points}});
        // Holds for 0, 3, up to 99, so 34 of the 100 series carry the key; in the others the field
        // is absent, not null.
        if (s % 3 == 0)
            one["corvane_api_key_id"] = Json("key_" + std::to_string(s));
        series.push(one);
    }
    // Written out and decoded again, so the benchmarks work on a value the real decoder made. They
    // call this before their loops, which keeps its cost out of the figures.
    return Wire::decode<AISpend>(
        Json::object({{"available", Json(true)}, {"series", series}}).write());
}

// Counts back from offset 364, the last point `spendRead` makes: 30 days are 2024-12-01 to
// 2024-12-30. The 365 has to stay equal to the number of points there, or the window slides off
// the data.
QSet<QString> lastDays(int count) {
    QSet<QString> days;
    for (int d = 365 - count; d < 365; ++d)
        days.insert(dayKey(d));
    return days;
}

void decodeAndTrimUsage(benchmark::State& state) {
    const std::string reply = usageReply();
    // The same reply in the second form needed: decoding takes the string, trimming the byte
    // array. The copy is made once, outside the timing.
    const QByteArray bytes(reply.data(), qsizetype(reply.size()));
    QSet<QString> days;
    // The last 30 of the reply's 400 days, 2025-01-05 to 2025-02-03, so trimming keeps a small
    // part of the series.
    for (int d = 370; d < 400; ++d)
        days.insert(dayKey(d));
    for (auto _ : state) {
        const Usage usage = Wire::decode<Usage>(reply);
        benchmark::DoNotOptimize(usage.series->size());
        benchmark::DoNotOptimize(Usage::trimmed(bytes, days).size());
    }
}
BENCHMARK(decodeAndTrimUsage)->Unit(benchmark::kMillisecond);

// Same reply and days as in `decodeAndTrimUsage`; with `decodeUsage` it splits that figure into
// its two halves.
void trimUsage(benchmark::State& state) {
    const std::string reply = usageReply();
    const QByteArray bytes(reply.data(), qsizetype(reply.size()));
    QSet<QString> days;
    for (int d = 370; d < 400; ++d)
        days.insert(dayKey(d));
    for (auto _ : state)
        benchmark::DoNotOptimize(Usage::trimmed(bytes, days).size());
}
BENCHMARK(trimUsage)->Unit(benchmark::kMillisecond);

void decodeUsage(benchmark::State& state) {
    const std::string reply = usageReply();
    // The decoded usage is a temporary, so freeing its days and slices is part of each pass.
    // Dereferencing `series` relies on the reply having one.
    for (auto _ : state)
        benchmark::DoNotOptimize(Wire::decode<Usage>(reply).series->size());
}
BENCHMARK(decodeUsage)->Unit(benchmark::kMillisecond);

// The shares of the shared JSON layer in the decode above.
void parseUsageJson(benchmark::State& state) {
    const std::string reply = usageReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::parse(reply).size());
}
BENCHMARK(parseUsageJson)->Unit(benchmark::kMillisecond);

void convertUsageKeys(benchmark::State& state) {
    // Parsed once beforehand and const, so each pass converts the same snake-case tree and parsing
    // is left to `parseUsageJson`.
    const Json parsed = Json::parse(usageReply());
    for (auto _ : state)
        benchmark::DoNotOptimize(Wire::convertKeys(parsed).size());
}
BENCHMARK(convertUsageKeys)->Unit(benchmark::kMillisecond);

void outsideCorvane(benchmark::State& state) {
    const AISpend read = spendRead();
    // The window covers 30 of each series' 365 points, 3,000 of 36,500 in all.
    const QSet<QString> days = lastDays(30);
    for (auto _ : state)
        benchmark::DoNotOptimize(read.outsideCorvane(days).size());
}
BENCHMARK(outsideCorvane)->Unit(benchmark::kMillisecond);

void corvaneTotal(benchmark::State& state) {
    const AISpend read = spendRead();
    const QSet<QString> days = lastDays(30);
    for (auto _ : state)
        benchmark::DoNotOptimize(read.corvaneTotal(days));
}
BENCHMARK(corvaneTotal)->Unit(benchmark::kMillisecond);

// Takes no window, unlike the two benchmarks before it.
void dailyTotals(benchmark::State& state) {
    const AISpend read = spendRead();
    for (auto _ : state)
        benchmark::DoNotOptimize(read.dailyTotals().size());
}
BENCHMARK(dailyTotals)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

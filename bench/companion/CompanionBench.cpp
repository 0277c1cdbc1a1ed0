// Applying a streamed snapshot on the main thread with observers attached: the time of each
// line must stay far below one frame (16 ms). The lines are generated here, so runs repeat.
#include "BenchSupport.h"
#include "companion/Account.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/RefreshLoop.h"
#include "companion/RefreshReads.h"
#include "companion/SpendReads.h"
#include "companion/UsageReads.h"
#include "platform/Json.h"
#include "usage/SnapshotLine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Zero-padded ISO dates counted from a fixed start, so repeated runs build the same bytes: offset
// 0 gives 2025-01-01 and offset 29 gives 2025-01-30.
std::string dayKey(int offset) {
    return QDate(2025, 1, 1).addDays(offset).toString("yyyy-MM-dd").toStdString();
}

Json money(double value) {
    return Json(value);
}

// A usage reply over `days` days: 50 models, 10 harness groups, every day slicing all of them.
Json usage(int days) {
    // One entry per day, each carrying 60 group slices (50 models and 10 harnesses), so a 30-day
    // reply holds 1,800 of them. This nesting makes up most of the line's size.
    Json series = Json::array();
    for (int d = 0; d < days; ++d) {
        Json groups = Json::object();
        for (int m = 0; m < 50; ++m)
            groups["model-" + std::to_string(m)] =
                Json::object({{"spend_usd", money(0.01 * m)}, {"total_tokens", Json(1000 + m)}});
        for (int g = 0; g < 10; ++g)
            groups["harness-" + std::to_string(g)] =
                Json::object({{"spend_usd", money(0.2 * g)}, {"input_tokens", Json(500 + g)}});
        series.push(Json::object({{"date", Json(dayKey(d))},
                                  {"spend_usd", money(12.5)},
                                  {"total_tokens", Json(90000)},
                                  {"groups", groups}}));
    }
    // The ids repeat the "model-N" keys of the daily slices, and the spend agrees with them over
    // 30 days: model-10 has 0.10 a day above and 3.00 here.
    Json models = Json::array();
    for (int m = 0; m < 50; ++m)
        models.push(Json::object({{"id", Json("model-" + std::to_string(m))},
                                  {"label", Json("Model " + std::to_string(m))},
                                  {"spend_usd", money(0.3 * m)},
                                  {"total_tokens", Json(30000 + m)}}));
    Json groups = Json::array();
    for (int g = 0; g < 10; ++g)
        groups.push(Json::object({{"id", Json("harness-" + std::to_string(g))},
                                  {"label", Json("Harness " + std::to_string(g))},
                                  {"spend_usd", money(2.0 * g)}}));
    // The summary is fixed at 30 days of the daily figures (30 × 12.5 = 375 and 30 × 90,000 =
    // 2,700,000), and it stays the same when `days` is 1.
    return Json::object(
        {{"summary", Json::object({{"spend_usd", money(375)}, {"total_tokens", Json(2700000)}})},
         {"models", models},
         {"groups", groups},
         {"series", series}});
}

// The QByteArray constructor copies the bytes, so the result stays valid after the local string is
// gone.
QByteArray line(Json object) {
    std::string text = object.write();
    return QByteArray(text.data(), qsizetype(text.size()));
}

// Builds each section as JSON text and parses it back, so the benchmarks get the same type that
// parsing a streamed line yields. The order matters to callers that index the result: 0 status, 1
// harnesses, 2 to 4 usage for 1, 7 and 30 days, 5 harness totals, 6 harness usage, 7 workloads.
std::vector<SnapshotLine> stream() {
    std::vector<QByteArray> raw;
    raw.push_back(line(Json::object(
        {{"section", Json("status")},
         {"data", Json::object({{"origin", Json("https://app.example")},
                                {"authenticated", Json(true)},
                                {"user", Json::object({{"id", Json("u1")},
                                                       {"email", Json("a@example.com")}})}})}})));
    Json harnesses = Json::array();
    for (const char* id : {"claude-code", "codex", "opencode", "pi", "hermes"})
        harnesses.push(Json::object({{"harness", Json(id)},
                                     {"name", Json(id)},
                                     {"installed", Json(true)},
                                     {"connected", Json(true)},
                                     {"model", Json("model-1")}}));
    raw.push_back(line(Json::object({{"section", Json("harnesses")}, {"data", harnesses}})));
    // The 1-day window gets one day of series, while the 7-day and 30-day windows both get 30
    // days, so two of the three lines have the full size.
    for (int days : {1, 7, 30})
        raw.push_back(line(Json::object({{"section", Json("usage")},
                                         {"days", Json(days)},
                                         {"data", usage(days == 1 ? 1 : 30)}})));
    Json rows = Json::array();
    for (const char* id : {"claude-code", "codex", "opencode", "pi", "hermes"})
        rows.push(Json::object({{"harness", Json(id)}, {"spend_usd", money(4.5)}}));
    // The totals line is a full 30-day reply with a "harnesses" array added, which makes it
    // slightly larger than the 30-day usage line.
    Json totals = usage(30);
    totals["harnesses"] = rows;
    raw.push_back(line(
        Json::object({{"section", Json("harness_totals")}, {"days", Json(1)}, {"data", totals}})));
    raw.push_back(line(Json::object({{"section", Json("harness_usage")},
                                     {"days", Json(1)},
                                     {"harness", Json("codex")},
                                     {"data", usage(1)}})));
    // Ten options, of which w0 alone is marked current.
    Json options = Json::array();
    for (int i = 0; i < 10; ++i)
        options.push(Json::object({{"kind", Json("workload")},
                                   {"name", Json("Workload " + std::to_string(i))},
                                   {"is_current", Json(i == 0)},
                                   {"profile_id", Json("w" + std::to_string(i))}}));
    raw.push_back(line(Json::object(
        {{"section", Json("workloads")},
         {"harness", Json("codex")},
         {"data", Json::object({{"applied", Json::object({{"source", Json("default")}})},
                                {"options", options}})}})));
    std::vector<SnapshotLine> lines;
    // A line that does not parse is dropped without a message, and every later index then moves
    // down by one. Keep the sections parseable, or lines[4] below stops being the 30-day window.
    for (const QByteArray& bytes : raw)
        if (auto parsed = SnapshotLine::parse(bytes))
            lines.push_back(*parsed);
    return lines;
}

// A companion with two observers attached. The observers capture `this`, so a Model has to stay at
// one address for as long as its companion lives.
struct Model {
    // Declared before the companion so that it is destroyed after it: the state directory is still
    // there while the companion shuts down.
    QTemporaryDir state;
    std::unique_ptr<Companion> companion;
    int observed = 0;

    Model() {
        companion = quietCompanion(state);
        // What the panel and the status item read on every announcement.
        auto read = [this] {
            // Summing the sizes makes use of what the getters return, so the reads are real work
            // for each announcement.
            observed += companion->account().label().size();
            observed += int(companion->harnessActions().displayed().size());
        };
        // Connected without a context object, the lambda runs directly inside the emitting call.
        // Its reads therefore count in the time of the apply() that caused the announcement.
        QObject::connect(&companion->usage(), &UsageReads::changed, read);
        QObject::connect(&companion->spend(), &SpendReads::changed, read);
        // Pumps events until a refresh already under way has ended, so that its work does not fall
        // into the timed loop.
        while (companion->refreshLoop().refreshing())
            QCoreApplication::processEvents();
    }
};

void ApplySnapshotStream(benchmark::State& state) {
    // The model and the lines are built before the loop and stay out of the measured time. The
    // model is kept between passes, so from the second pass on the lines arrive at a model that
    // has already taken them.
    Model model;
    const std::vector<SnapshotLine> lines = stream();
    for (auto _ : state)
        for (const SnapshotLine& l : lines)
            benchmark::DoNotOptimize(model.companion->refreshReads().apply(l, false));
    state.SetItemsProcessed(state.iterations() * std::int64_t(lines.size()));
    // The rate is lines per second, and the inversion turns it into seconds per line, printed with
    // an SI prefix. If a pass of 8 lines takes 4 ms, the rate is 2,000 and the counter is 0.0005
    // s, shown as 500u.
    state.counters["us_per_line"] = benchmark::Counter(
        double(state.iterations() * lines.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(ApplySnapshotStream)->Unit(benchmark::kMillisecond);

// The heaviest single line: a 30-day usage window.
void ApplyThirtyDayUsageLine(benchmark::State& state) {
    Model model;
    const std::vector<SnapshotLine> lines = stream();
    // The status line goes in first, untimed, so the usage line meets a signed-in account. The
    // harness list is not applied here, unlike in the full stream.
    model.companion->refreshReads().apply(lines[0], false);
    // Index 4 follows the push order in stream(): status, harnesses, then usage for 1, 7 and 30
    // days. The reference stays valid because `lines` is const and outlives the loop.
    const SnapshotLine& month = lines[4];
    for (auto _ : state)
        benchmark::DoNotOptimize(model.companion->refreshReads().apply(month, false));
}
BENCHMARK(ApplyThirtyDayUsageLine)->Unit(benchmark::kMicrosecond);

} // namespace

// The models are built inside the benchmark functions, so the application object made by
// runBenchmarks exists before their event loops run and outlives them.
int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}

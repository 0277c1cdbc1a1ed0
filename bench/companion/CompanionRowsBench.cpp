// The panel's row getters with 10 harnesses and 200 outside spend sources: the first read after
// a change of the model, and the repeated reads of one frame that the memo answers.
#include "BenchSupport.h"
#include "cli/Wire.h"
#include "companion/Account.h"
#include "companion/Companion.h"
#include "companion/HarnessActions.h"
#include "companion/PanelRows.h"
#include "companion/RefreshLoop.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "usage/HarnessTotals.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

// Puts a fixed data set into a companion through its setters and change(), without a refresh, and
// announces changes on request.
struct CompanionUsageTestAccess {
    static void fill(Companion& c) {
        AccountStatus status;
        status.authenticated = true;
        status.user = AccountStatus::User{};
        status.user->id = QStringLiteral("u1");
        c.account().setStatus(status);
        std::vector<Harness> list;
        QString rows, models;
        std::map<QString, Usage> perHarness;
        // Each harness appears in three places under one id: the list, the totals rows and its own
        // usage. For i = 3 that is h3 with a spend of 2.1 and 3,000 tokens. The model ids wrap at
        // five, so h0 and h5 both report m0.
        for (int i = 0; i < 10; ++i) {
            Harness h;
            h.harness = QStringLiteral("h%1").arg(i);
            h.name = h.harness;
            h.installed = h.connected = true;
            list.push_back(h);
            // The first argument is the separator, empty for the first row, so the joined text
            // needs no trimming. Chained arg() calls fill the lowest remaining marker, so an
            // inserted id must not contain a percent sign followed by a digit.
            rows += QStringLiteral(R"(%1{"harness":"%2","spend_usd":%3,"total_tokens":%4})")
                        .arg(i ? "," : "")
                        .arg(h.harness)
                        .arg(i * 0.7)
                        .arg(i * 1000);
            perHarness[h.harness] = Wire::decode<Usage>(
                QStringLiteral(
                    R"({"summary":{"spend_usd":%1},"models":[{"id":"m%2","spend_usd":%1}]})")
                    .arg(i * 0.7)
                    .arg(i % 5)
                    .toStdString());
        }
        for (int m = 0; m < 50; ++m)
            models += QStringLiteral(R"(%1{"id":"m%2","spend_usd":%3})")
                          .arg(m ? "," : "")
                          .arg(m)
                          .arg(m * 0.2);
        c.harnessActions().setHarnesses(std::move(list));
        auto totals = Wire::decode<HarnessTotals>(
            QStringLiteral(R"({"harnesses":[%1]})").arg(rows).toStdString());
        // This lambda and the next two use locals of fill() by reference, so they rely on change()
        // calling them before it returns.
        c.usage().change(UsageReads::Field::harnessTotals, [&](UsageState& s) {
            s.harnessTotals.insert_or_assign(1, *totals.byHarness());
        });
        c.usage().change(UsageReads::Field::harnessUsage,
                         [&](UsageState& s) { s.harnessUsage = std::move(perHarness); });
        c.usage().change(UsageReads::Field::usage, [&](UsageState& s) {
            s.usage = Wire::decode<Usage>(
                QStringLiteral(
                    R"({"summary":{"spend_usd":400,"total_tokens":900000},"models":[%1]})")
                    .arg(models)
                    .toStdString());
        });
        std::vector<AISpend::Source> sources;
        const QStringList harnessLike{"vistrel", "lumeth", "codex", "cursor", "claude-code"};
        // The first five sources take the listed names and the rest become src-5 to src-199. None
        // equals a harness id, since those are h0 to h9. Amounts repeat every 37 sources, so there
        // are ties: sources 3 and 40 both have 0.39, with 30 and 400 tokens.
        for (int s = 0; s < 200; ++s) {
            AISpend::Source source;
            source.id = s < harnessLike.size() ? harnessLike[s] : QStringLiteral("src-%1").arg(s);
            source.name = source.id;
            source.amount = (s % 37) * 0.13;
            source.tokens = s * 10.0;
            sources.push_back(source);
        }
        // Stored directly in the charts' memo under key 1, the same key as the harness totals
        // above, so no outside sources have to be read from disk.
        c.charts().memos_.outside[1] = std::move(sources);
    }
    // An announcement of a value the rows read, as a refresh makes many times.
    static void touch(Companion& c) {
        // The lambda writes nothing, so the rows are worked out from the same data after each
        // announcement and the iterations stay comparable.
        c.usage().change(UsageReads::Field::keyTotals, [](UsageState&) {});
    }
};

namespace {

struct Model {
    QTemporaryDir state;
    std::unique_ptr<Companion> companion;
    Model() {
        companion = quietCompanion(state);
        // Waiting comes before filling: a refresh that ended later could replace the data set with
        // its own results.
        while (companion->refreshLoop().refreshing())
            QCoreApplication::processEvents();
        CompanionUsageTestAccess::fill(*companion);
    }
    // Goes through three row getters and folds their results into one number, which gives the
    // caller a value to keep the reads from being optimized away.
    std::size_t read() {
        return companion->rows().spendRows().shown.size() +
               companion->rows().harnessRows().shown.size() +
               (companion->rows().corvaneRest() ? 1 : 0);
    }
};

// The announcement is inside the timed loop, so the figure covers touch() as well as the read that
// follows it.
void RowsFirstReadAfterAChange(benchmark::State& state) {
    Model model;
    for (auto _ : state) {
        CompanionUsageTestAccess::touch(*model.companion);
        benchmark::DoNotOptimize(model.read());
    }
}
BENCHMARK(RowsFirstReadAfterAChange)->Unit(benchmark::kMicrosecond);

void RowsRepeatedRead(benchmark::State& state) {
    Model model;
    // An untimed first read fills the memo. Nothing in the loop changes the model or runs events,
    // so the timed reads find it as this one left it.
    model.read();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.read());
}
BENCHMARK(RowsRepeatedRead)->Unit(benchmark::kMicrosecond);

} // namespace

// The fixtures pump events in their constructors, which needs the application object that
// runBenchmarks creates first.
int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}

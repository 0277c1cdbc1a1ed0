// Keystroke to published rows in the command bar's model over the synthetic agent homes of
// 10,000 and 50,000 sessions, for each class of query (whole words, prefixes, several words,
// misspellings) and for every keystroke of typing several words out, each beside the index's
// own search for the same queries. Reports p50 and p95 per keystroke.
#include "commandbar/CommandBarModel.h"
#include "support/SyntheticHomes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

CommandBarModel::Services quiet() {
    CommandBarModel::Services s;
    s.runningKeys = [] {
        return QSet<QString>();
    };
    s.record = [](const QString&, const TelemetryFields&, TelemetryLevel) {
    };
    s.sendChatKeycap = [] {
        return QStringLiteral(">");
    };
    s.refreshIndex = [](SessionIndex&) {
    };
    return s;
}

enum class Typed { Plain, Prefix, Several, Misspelt, EveryKey };

// The queries of a class, or every keystroke of typing the several-word queries out.
QStringList queries(int size, Typed typed) {
    const SyntheticQueries q = SyntheticQueries::of(SyntheticHome::of(size));
    switch (typed) {
    case Typed::Plain:
        return q.plain;
    case Typed::Prefix:
        return q.prefix;
    case Typed::Several:
        return q.several;
    case Typed::Misspelt:
        return q.misspelt;
    case Typed::EveryKey:
        break;
    }
    QStringList out;
    for (const QString& query : q.several)
        for (qsizetype n = 1; n <= query.size(); ++n)
            out << query.left(n);
    return out;
}

void percentiles(benchmark::State& state, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

void keystrokes(benchmark::State& state, Typed typed) {
    const int size = static_cast<int>(state.range(0));
    SessionIndex& index = SyntheticHome::of(size).index();
    CommandBarModel model(index, false, quiet());
    bool published = false;
    QObject::connect(&model, &CommandBarModel::rowsChanged, [&] { published = true; });
    const QStringList typedQueries = queries(size, typed);
    std::vector<double> times;
    std::size_t rows = 0;
    for (auto _ : state) {
        for (QString query : typedQueries) {
            if (query == model.query())
                query += QLatin1Char(' ');
            published = false;
            QElapsedTimer clock;
            clock.start();
            model.setQuery(query);
            while (!published)
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
            rows += model.rows().size();
        }
    }
    percentiles(state, times);
    state.counters["rows"] = double(rows) / double(times.size());
}

// The floor: the index's own search for the same queries, without the model.
void indexAlone(benchmark::State& state, Typed typed) {
    const int size = static_cast<int>(state.range(0));
    SessionIndex& index = SyntheticHome::of(size).index();
    const QStringList typedQueries = queries(size, typed);
    std::vector<double> times;
    for (auto _ : state) {
        for (const QString& query : typedQueries) {
            QElapsedTimer clock;
            clock.start();
            benchmark::DoNotOptimize(index.search(query, 40).size());
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    percentiles(state, times);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

#define CLASS(name, typed)                                                                         \
    void BM_KeystrokeToRows##name(benchmark::State& s) {                                           \
        keystrokes(s, Typed::typed);                                                               \
    }                                                                                              \
    void BM_IndexSearchAlone##name(benchmark::State& s) {                                          \
        indexAlone(s, Typed::typed);                                                               \
    }                                                                                              \
    BENCHMARK(BM_KeystrokeToRows##name)->Apply(sizes);                                             \
    BENCHMARK(BM_IndexSearchAlone##name)->Apply(sizes);
CLASS(PlainWords, Plain)
CLASS(Prefixes, Prefix)
CLASS(SeveralWords, Several)
CLASS(Misspelt, Misspelt)
CLASS(EveryKeyTyped, EveryKey)
#undef CLASS

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Keystroke to published rows in the command bar's model over an index of 10,000 synthetic
// sessions, for whole words and for prefixes as they are typed. The index is generated once
// under $TMPDIR/corvane-commandbar-bench and reused. Reports p50 and p95 per keystroke.
#include "commandbar/CommandBarModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int sessionCount = 10000;

QStringList vocabulary() {
    static const char* syllables[] = {"ka",  "lo",  "mi",  "ne",  "ru",  "sa",  "ti",  "vo",
                                      "ber", "dan", "fel", "gor", "hul", "jin", "pra", "qui"};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 15), parts(2, 4);
    QSet<QString> seen;
    QStringList words;
    while (words.size() < 8000) {
        QString word;
        for (int i = parts(random); i > 0; --i)
            word += syllables[pick(random)];
        if (!seen.contains(word)) {
            seen.insert(word);
            words << word;
        }
    }
    return words;
}

SessionIndex& largeIndex() {
    static SessionIndex* index = [] {
        const QString folder = QDir::tempPath() + "/corvane-commandbar-bench";
        QDir().mkpath(folder);
        auto* made = new SessionIndex(folder + "/sessions.db");
        if (made->count() >= sessionCount)
            return made;
        const QStringList words = vocabulary();
        std::mt19937 random(11);
        std::uniform_real_distribution<double> u(0, 1);
        auto word = [&] {
            return words[int(std::pow(u(random), 3.0) * (words.size() - 1))];
        };
        auto sentence = [&](int n) {
            QStringList out;
            for (int i = 0; i < n; ++i)
                out << word();
            return out.join(' ');
        };
        std::vector<std::pair<SessionDocument, QString>> batch;
        for (int s = 0; s < sessionCount; ++s) {
            SessionDocument d;
            d.harness = "claude-code";
            d.sessionID = QStringLiteral("bench-%1").arg(s);
            d.title = sentence(5);
            d.cwd = "/home/dev/projects/" + word();
            d.started = d.updated = QDateTime::fromSecsSinceEpoch(1700000000 + s * 60, Qt::UTC);
            for (int t = 0; t < 12; ++t)
                d.turns.push_back({t % 2 ? "assistant" : "user", sentence(t % 2 ? 60 : 20)});
            batch.emplace_back(std::move(d), "bench");
            if (batch.size() == 500) {
                made->apply("claude-code", std::nullopt, batch);
                batch.clear();
            }
        }
        made->apply("claude-code", std::nullopt, batch);
        return made;
    }();
    return *index;
}

// Words of middling frequency in the generated text.
QString topicWord(const QStringList& words, int i) {
    return words[1000 + (i * 37) % 2000];
}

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

// What a person types: a word that names a topic (neither the commonest nor a rare one),
// whole or as the prefixes from its third letter on.
QStringList queries(bool prefixes) {
    const QStringList words = vocabulary();
    QStringList out;
    for (int i = 0; out.size() < 400; ++i) {
        const QString w = topicWord(words, i);
        if (prefixes)
            for (int n = 3; n < w.size(); ++n)
                out << w.left(n);
        else
            out << w;
    }
    return out;
}

void percentiles(benchmark::State& state, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

void keystrokes(benchmark::State& state, bool prefixes) {
    SessionIndex& index = largeIndex();
    CommandBarModel model(index, false, quiet());
    bool published = false;
    QObject::connect(&model, &CommandBarModel::rowsChanged, [&] { published = true; });
    const QStringList typed = queries(prefixes);
    std::vector<double> times;
    int at = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        QString query = typed[at++ % typed.size()];
        if (query == model.query())
            query += QLatin1Char(' ');
        published = false;
        QElapsedTimer clock;
        clock.start();
        model.setQuery(query);
        while (!published)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        rows += model.rows().size();
    }
    percentiles(state, times);
    state.counters["rows"] = double(rows) / double(times.size());
}

void BM_KeystrokeToRowsWholeWords(benchmark::State& s) {
    keystrokes(s, false);
}
void BM_KeystrokeToRowsPrefixes(benchmark::State& s) {
    keystrokes(s, true);
}
BENCHMARK(BM_KeystrokeToRowsWholeWords)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_KeystrokeToRowsPrefixes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// The floor: the index's own search for the same queries, without the model.
void indexAlone(benchmark::State& state, bool prefixes) {
    SessionIndex& index = largeIndex();
    const QStringList typed = queries(prefixes);
    std::vector<double> times;
    int at = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        benchmark::DoNotOptimize(index.search(typed[at++ % typed.size()], 40).size());
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    percentiles(state, times);
}
void BM_IndexSearchAloneWholeWords(benchmark::State& s) {
    indexAlone(s, false);
}
void BM_IndexSearchAlonePrefixes(benchmark::State& s) {
    indexAlone(s, true);
}
BENCHMARK(BM_IndexSearchAloneWholeWords)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BM_IndexSearchAlonePrefixes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

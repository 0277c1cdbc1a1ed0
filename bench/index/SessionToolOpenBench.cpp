// What one session-tool search costs Deep Search inside the tool's process: the index opened as
// the tool opens it (no reader connections), the tool's fused search for a word, and the index
// closed, over the synthetic homes of 10,000 and 50,000 sessions. Beside it, its floors: the bare
// open of the SQLite file with the schema read, and that open with FTS5's own ranked statement
// for the same word; and the index's open alone. Each reports its processor time and the load.
#include "deepsearch/DeepSearchTools.h"
#include "index/SessionIndex.h"
#include "support/SyntheticHomes.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double load() {
    double one = -1;
    if (FILE* file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &one) != 1)
            one = -1;
        std::fclose(file);
    }
    return one;
}

// The words Deep Search asks about: the home's plain queries, from common words to rare ones.
const QStringList& words(int size) {
    static std::map<int, QStringList> made;
    auto& list = made[size];
    if (list.isEmpty()) {
        const SyntheticHome& home = SyntheticHome::of(size);
        home.index(); // built once, then held open as the app holds it
        list = SyntheticQueries::of(home).plain;
    }
    return list;
}

// Runs `body` once per iteration for each word in turn, reporting milliseconds of processor
// time per run beside the wall time.
template <typename F> void timed(benchmark::State& state, F body) {
    const int size = static_cast<int>(state.range(0));
    const QStringList& queries = words(size);
    const QString path = SyntheticHome::of(size).indexPath();
    qsizetype next = 0;
    const double before = processorMilliseconds();
    for (auto _ : state)
        body(path, queries[next++ % queries.size()]);
    state.counters["cpu_ms"] =
        (processorMilliseconds() - before) / static_cast<double>(state.iterations());
    state.counters["load"] = load();
}

sqlite3* bareOpen(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA user_version", nullptr, nullptr, nullptr);
    return db;
}

void BM_ToolOpenAndSearch(benchmark::State& state) {
    timed(state, [](const QString& path, const QString& word) {
        SessionIndex index(path, Clock::system(), 0);
        benchmark::DoNotOptimize(DeepSearchTools::candidates(word, index, 12));
    });
}

void BM_ToolOpen(benchmark::State& state) {
    timed(state, [](const QString& path, const QString&) {
        SessionIndex index(path, Clock::system(), 0);
        benchmark::DoNotOptimize(index.isOpen());
    });
}

// Floor: the file opened and its schema read, nothing more.
void BM_BareOpenFloor(benchmark::State& state) {
    timed(state, [](const QString& path, const QString&) { sqlite3_close(bareOpen(path)); });
}

// Floor: the bare open and FTS5's own ranked statement for the word, its best 30 rows.
void BM_FullTextFloor(benchmark::State& state) {
    timed(state, [](const QString& path, const QString& word) {
        sqlite3* db = bareOpen(path);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT rowid FROM sessions_fts WHERE sessions_fts MATCH ? ORDER BY "
                           "bm25(sessions_fts) LIMIT 30",
                           -1, &statement, nullptr);
        const QByteArray match = SessionIndex::phrase(word).toUtf8();
        sqlite3_bind_text(statement, 1, match.constData(), static_cast<int>(match.size()),
                          SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_close(db);
    });
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
}

BENCHMARK(BM_ToolOpenAndSearch)->Apply(sizes);
BENCHMARK(BM_ToolOpen)->Apply(sizes);
BENCHMARK(BM_BareOpenFloor)->Apply(sizes);
BENCHMARK(BM_FullTextFloor)->Apply(sizes);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

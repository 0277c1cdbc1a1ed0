// Cold build, unchanged refresh and search latency of the session index over synthetic homes
// of 200 to 50,000 sessions in the four agents' formats, each beside its floor. The homes are
// generated once under $TMPDIR/corvane-index-bench-<size> and reused.
#include "index/FullTextSnippet.h"
#include "index/IndexSchema.h"
#include "index/SessionIndex.h"
#include "index/SessionRefresh.h"
#include "index/SessionSources.h"
#include "index/StoredSession.h"
#include "platform/SerialQueue.h"
#include "platform/SqlStatement.h"
#include "support/SyntheticHomes.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <chrono>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

void exec(sqlite3* db, const char* sql) {
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

QString databaseOf(int size) {
    return SyntheticHome::of(size).indexPath();
}

// Processor time so far of the process (RUSAGE_SELF) or of the calling thread (RUSAGE_THREAD).
double processorMilliseconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Processor time of the index's writer thread so far: on a loaded machine, the share of a cold
// build that its floor (one thread doing the same inserts) is fairly compared with.
double writerMilliseconds() {
    return SerialQueue::named("session-index").sync([] {
        return processorMilliseconds(RUSAGE_THREAD);
    });
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The synthetic homes every size-dependent benchmark runs over.
void homeSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(200)->Arg(2000)->Arg(10000)->Arg(50000);
}

// A build or a load is timed once per home, by the clock on the wall: it runs on other threads.
void onceOverEachHome(benchmark::internal::Benchmark* benchmark) {
    benchmark->Apply(homeSizes)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

benchmark::Counter transcriptRate(const benchmark::State& state, const SyntheticHome& home) {
    return benchmark::Counter(static_cast<double>(home.transcriptBytes) / 1e6 *
                                  static_cast<double>(state.iterations()),
                              benchmark::Counter::kIsRate);
}

void refreshAll(SessionIndex& index, const QString& home) {
    index.refresh([home] { return SessionSources::all(home, {}); });
    index.waitForRefresh();
}

// Everything read from scratch: listing, loading, storing.
void BM_ColdBuild(benchmark::State& state) {
    const SyntheticHome& home = SyntheticHome::of(static_cast<int>(state.range(0)));
    double processor = 0, writer = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SessionIndex::removeStore(databaseOf(home.sessions));
        const double before = processorMilliseconds();
        const double writerBefore = writerMilliseconds();
        state.ResumeTiming();
        SessionIndex index(databaseOf(home.sessions));
        refreshAll(index, home.path);
        state.PauseTiming();
        processor += processorMilliseconds() - before;
        writer += writerMilliseconds() - writerBefore;
        state.counters["indexed"] = index.count();
        state.ResumeTiming();
    }
    // The database against the transcripts it was built from (target: at most 0.15).
    qint64 stored = 0;
    for (const char* suffix : {"", "-wal"})
        stored += QFileInfo(databaseOf(home.sessions) + suffix).size();
    state.counters["database_MB"] = static_cast<double>(stored) / 1e6;
    state.counters["database_share"] =
        static_cast<double>(stored) / static_cast<double>(home.transcriptBytes);
    // Processor time of every thread of the build: what the machine's load inflates least.
    state.counters["cpu_s"] = processor / 1000.0 / static_cast<double>(state.iterations());
    state.counters["writer_cpu_s"] = writer / 1000.0 / static_cast<double>(state.iterations());
    state.counters["sessions_per_s"] =
        benchmark::Counter(home.sessions * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["transcript_MB_per_s"] = transcriptRate(state, home);
    state.counters["transcript_MB"] = static_cast<double>(home.transcriptBytes) / 1e6;
    state.counters["peak_RSS_MB"] = peakMegabytes();
}
BENCHMARK(BM_ColdBuild)->Apply(onceOverEachHome);

// A floor of a cold build: the same transcripts read and their rows prepared as the build does
// (timed, since the build pays for it too), then the same text loaded by prepared statements
// into the full-text tables `schema` creates, nothing else: in one transaction, or `batched` in
// the build's own transactions (as many sessions and bytes each, unflushed as a build from
// nothing writes).
void coldFloor(benchmark::State& state, const char* name, const char* schema,
               std::vector<const char*> inserts, bool batched = false) {
    const SyntheticHome& home = SyntheticHome::of(static_cast<int>(state.range(0)));
    const QString path = SyntheticHome::of(home.sessions).path + "-floor/" + name + ".db";
    double processor = 0;
    qint64 stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QDir().mkpath(QFileInfo(path).absolutePath());
        SessionIndex::removeStore(path);
        const double before = processorMilliseconds();
        state.ResumeTiming();
        std::vector<StoredSession> rows;
        for (const auto& [harness, items] : SessionSources::all(home.path, {}))
            for (const auto& item : items.value_or(std::vector<SessionSourceItem>{}))
                if (auto document = item.load())
                    rows.push_back(StoredSession::of(*document));

        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        exec(db, "PRAGMA journal_mode = WAL");
        exec(db, batched ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL");
        exec(db, schema);
        exec(db, "BEGIN");
        std::vector<sqlite3_stmt*> statements;
        for (const char* sql : inserts) {
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &insert, nullptr);
            statements.push_back(insert);
        }
        sqlite3_int64 id = 0;
        int sessions = 0;
        qsizetype bytes = 0;
        for (const StoredSession& row : rows) {
            if (batched && sessions > 0 &&
                (sessions >= SessionRefresh::batchSessions ||
                 bytes >= SessionRefresh::batchBytes)) {
                exec(db, "COMMIT; BEGIN");
                sessions = 0;
                bytes = 0;
            }
            ++sessions;
            bytes += SessionRefresh::bytesOf(row);
            const QByteArray title = row.title.toUtf8(),
                             folder = row.cwd.value_or(QString()).toUtf8();
            ++id;
            for (sqlite3_stmt* insert : statements) {
                sqlite3_bind_text(insert, 1, title.constData(), static_cast<int>(title.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 2, row.prompts.constData(),
                                  static_cast<int>(row.prompts.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, folder.constData(), static_cast<int>(folder.size()),
                                  SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 4, row.replies.constData(),
                                  static_cast<int>(row.replies.size()), SQLITE_TRANSIENT);
                if (sqlite3_bind_parameter_count(insert) == 5)
                    sqlite3_bind_int64(insert, 5, id);
                sqlite3_step(insert);
                sqlite3_reset(insert);
            }
        }
        for (sqlite3_stmt* insert : statements)
            sqlite3_finalize(insert);
        exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE)");
        sqlite3_close(db);
        state.PauseTiming();
        processor += processorMilliseconds() - before;
        stored = QFileInfo(path).size() + QFileInfo(path + "-wal").size();
        SessionIndex::removeStore(path);
        state.ResumeTiming();
    }
    state.counters["cpu_s"] = processor / 1000.0 / static_cast<double>(state.iterations());
    state.counters["database_share"] =
        static_cast<double>(stored) / static_cast<double>(home.transcriptBytes);
    state.counters["sessions_per_s"] =
        benchmark::Counter(home.sessions * state.iterations(), benchmark::Counter::kIsRate);
}

// The plain floor: one full-text table of the four columns with the default tokenizer.
void BM_ColdBuildFloor(benchmark::State& state) {
    coldFloor(state, "plain",
              "CREATE VIRTUAL TABLE plain USING fts5(title, prompts, folder, replies)",
              {"INSERT INTO plain(title, prompts, folder, replies) VALUES(?1, ?2, ?3, ?4)"});
}
BENCHMARK(BM_ColdBuildFloor)->Apply(onceOverEachHome);

// The index's two full-text tables, contentless, and a row's insert into each.
const std::string schemaTables =
    std::string("CREATE VIRTUAL TABLE exact USING fts5(title, prompts, folder, replies, content "
                "= '', ") +
    IndexSchema::exactOptions() +
    "); CREATE VIRTUAL TABLE stems USING fts5(title, prompts, folder, replies, content = '', " +
    IndexSchema::stemOptions + ")";
const std::vector<const char*> schemaInserts{
    "INSERT INTO exact(rowid, title, prompts, folder, replies) VALUES(?5, ?1, ?2, ?3, ?4)",
    "INSERT INTO stems(rowid, title, prompts, folder, replies) VALUES(?5, ?1, ?2, ?3, ?4)"};

// The floor of the index's own full-text tables: both, with the index's tokenizers and prefixes,
// each row given to both. Contentless: an external-content table writes the same shadow tables
// on an insert (it never reads its content then), so this is what the index's two cost alone.
void BM_ColdBuildSchemaFloor(benchmark::State& state) {
    coldFloor(state, "schema", schemaTables.c_str(), schemaInserts);
}
BENCHMARK(BM_ColdBuildSchemaFloor)->Apply(onceOverEachHome);

// The same two tables written in the build's transactions: what its commits cost the tables.
void BM_ColdBuildSchemaFloorBatched(benchmark::State& state) {
    coldFloor(state, "batched", schemaTables.c_str(), schemaInserts, true);
}
BENCHMARK(BM_ColdBuildSchemaFloorBatched)->Apply(onceOverEachHome);

// The reading share of a cold build: listing and loading every transcript, storing nothing.
void BM_ListAndLoad(benchmark::State& state) {
    const SyntheticHome& home = SyntheticHome::of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int documents = 0;
        for (const auto& [harness, items] : SessionSources::all(home.path, {})) {
            for (const auto& item : items.value_or(std::vector<SessionSourceItem>{}))
                documents += item.load().has_value();
        }
        state.counters["documents"] = documents;
    }
    state.counters["transcript_MB_per_s"] = transcriptRate(state, home);
}
BENCHMARK(BM_ListAndLoad)->Apply(onceOverEachHome);

void BM_UnchangedRefresh(benchmark::State& state) {
    const SyntheticHome& home = SyntheticHome::of(static_cast<int>(state.range(0)));
    SessionIndex index(databaseOf(home.sessions));
    if (index.count() == 0)
        refreshAll(index, home.path);
    for (auto _ : state)
        refreshAll(index, home.path);
}
BENCHMARK(BM_UnchangedRefresh)->Apply(homeSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing share of an unchanged refresh: every source listed with its stamps, nothing read.
void BM_Listing(benchmark::State& state) {
    const SyntheticHome& home = SyntheticHome::of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t items = 0;
        for (const auto& [harness, listed] : SessionSources::all(home.path, {}))
            items += listed ? listed->size() : 0;
        benchmark::DoNotOptimize(items);
    }
}
BENCHMARK(BM_Listing)->Apply(homeSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor for an unchanged refresh: a walk with one stat per transcript file.
void BM_StatWalk(benchmark::State& state) {
    const SyntheticHome& home = SyntheticHome::of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int files = 0;
        QDirIterator walk(home.path, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            struct stat info {};
            ::stat(QFile::encodeName(walk.next()).constData(), &info);
            ++files;
        }
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(BM_StatWalk)->Apply(homeSizes)->Unit(benchmark::kMillisecond);

SessionIndex& largeIndex(int size) {
    return SyntheticHome::of(size).index();
}

// The homes the searches run over.
void searchSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(10000)->Arg(50000);
}

// The value below which the share of the samples lies (1.0: the largest).
double percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(share * values.size()))];
}

QStringList keysOf(const std::vector<SessionHit>& hits) {
    QStringList out;
    for (const SessionHit& hit : hits)
        out << hit.session.key;
    return out;
}

// Each query of the class in turn; the latency of every search is kept and its median and
// 95th percentile reported.
void searchClass(benchmark::State& state, QStringList SyntheticQueries::*member,
                 SessionIndex::Corrections corrections = SessionIndex::Corrections::Held) {
    const int size = static_cast<int>(state.range(0));
    SessionIndex& index = largeIndex(size);
    const QStringList queries = SyntheticQueries::of(SyntheticHome::of(size)).*member;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::vector<double> ms, cpu;
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const QString& query : queries) {
            const double cpuBefore = processorMilliseconds();
            const auto start = std::chrono::steady_clock::now();
            hits += index.search(query, 40, now, corrections).size();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            cpu.push_back(processorMilliseconds() - cpuBefore);
        }
    }
    state.counters["p50_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.counters["max_ms"] = percentile(ms, 1.0);
    // Processor time of the whole process per search: what the machine's load cannot inflate.
    state.counters["cpu_p50_ms"] = percentile(cpu, 0.5);
    state.counters["cpu_p95_ms"] = percentile(cpu, 0.95);
    state.counters["hits_per_query"] = static_cast<double>(hits) / static_cast<double>(ms.size());
}
void BM_SearchPlainWords(benchmark::State& s) {
    searchClass(s, &SyntheticQueries::plain);
}
void BM_SearchPrefixes(benchmark::State& s) {
    searchClass(s, &SyntheticQueries::prefix);
}
void BM_SearchSeveralWords(benchmark::State& s) {
    searchClass(s, &SyntheticQueries::several);
}
void BM_SearchCorrections(benchmark::State& s) {
    searchClass(s, &SyntheticQueries::misspelt);
}
// The same corrections by the vocabulary table's queries alone: the path before the held
// vocabulary, for comparison.
void BM_SearchCorrectionsQueried(benchmark::State& s) {
    searchClass(s, &SyntheticQueries::misspelt, SessionIndex::Corrections::Queried);
}
BENCHMARK(BM_SearchPlainWords)->Apply(searchSizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchPrefixes)->Apply(searchSizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchSeveralWords)->Apply(searchSizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchCorrections)->Apply(searchSizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchCorrectionsQueried)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The held vocabulary must give exactly what the queries give: same sessions, same order, for
// every corrected query of the generated corpus.
void BM_CorrectionsAgree(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    SessionIndex& index = largeIndex(size);
    const SyntheticQueries queries = SyntheticQueries::of(SyntheticHome::of(size));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int compared = 0, differing = 0;
    for (auto _ : state) {
        for (const QString& query : queries.misspelt + queries.plain) {
            ++compared;
            if (keysOf(index.search(query, 40, now, SessionIndex::Corrections::Held)) !=
                keysOf(index.search(query, 40, now, SessionIndex::Corrections::Queried))) {
                ++differing;
                state.SkipWithError(("differs: " + query.toStdString()).c_str());
            }
        }
    }
    state.counters["compared"] = compared;
    state.counters["differing"] = differing;
}
BENCHMARK(BM_CorrectionsAgree)->Apply(searchSizes)->Unit(benchmark::kMillisecond)->Iterations(1);

// The index's passages must be FTS5's snippets to the byte: for every query of each class, on
// both tables, the prompt and reply passages of the best 80 rows.
void BM_SnippetsAgree(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    largeIndex(size);
    SqlDatabase db;
    db.open(QFile::encodeName(databaseOf(size)), SQLITE_OPEN_READONLY);
    IndexSchema::create(db);
    FullTextSnippet::install(db);
    const SyntheticQueries q = SyntheticQueries::of(SyntheticHome::of(size));
    int compared = 0, differing = 0;
    for (auto _ : state) {
        for (const QString& query : q.plain + q.prefix + q.several + q.misspelt) {
            QStringList phrases;
            for (const QString& term : SessionIndex::searchTerms(query))
                phrases << SessionIndex::phrase(term);
            for (const QString& match : {phrases.join(' '), "NEAR(" + phrases.join(' ') + ", 10)"})
                for (const char* table : {"sessions_fts", "sessions_stem"})
                    for (int column : {1, 3}) {
                        SqlStatement rows(
                            db,
                            QString("SELECT snippet(%1, %2, ?2, ?3, '…', 16), sessionsnippet(%1, "
                                    "%2, ?2, ?3, '…', 16) FROM %1 WHERE %1 MATCH ?1 ORDER BY "
                                    "bm25(%1) LIMIT 80")
                                .arg(table)
                                .arg(column),
                            {match, QString(SessionHit::markStart), QString(SessionHit::markEnd)});
                        while (rows.step()) {
                            ++compared;
                            if (rows.text(0) != rows.text(1) || rows.isNull(0) != rows.isNull(1)) {
                                ++differing;
                                state.SkipWithError(("differs: " + match.toStdString()).c_str());
                            }
                        }
                    }
        }
    }
    state.counters["compared"] = compared;
    state.counters["differing"] = differing;
}
BENCHMARK(BM_SnippetsAgree)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor of each class: the statements every search of it must run, raw on the same file:
// the all-words match (and for several words the NEAR match) on both full-text tables, best 80
// by bm25, ids only; then the passages of the best 40: prompt snippets with marked titles, and
// reply snippets.
void rawMatches(benchmark::State& state, QStringList SyntheticQueries::*member) {
    const int size = static_cast<int>(state.range(0));
    largeIndex(size);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(databaseOf(size)).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    std::vector<std::vector<QByteArray>> matches;
    const QStringList queries = SyntheticQueries::of(SyntheticHome::of(size)).*member;
    for (const QString& query : queries) {
        QStringList phrases;
        for (const QString& term : SessionIndex::searchTerms(query))
            phrases << SessionIndex::phrase(term);
        std::vector<QByteArray> expressions;
        expressions.push_back(phrases.join(' ').toUtf8());
        if (phrases.size() >= 2)
            expressions.push_back(("NEAR(" + phrases.join(' ') + ", 10)").toUtf8());
        matches.push_back(expressions);
    }
    auto rows = [db](const QByteArray& sql, const std::vector<QByteArray>& texts) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        for (std::size_t i = 0; i < texts.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 1), texts[i].constData(), -1,
                              SQLITE_TRANSIENT);
        QStringList ids;
        while (sqlite3_step(st) == SQLITE_ROW)
            ids << QString::number(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        return ids;
    };
    const QByteArray open = "\x01", close = "\x02";
    std::vector<double> ranking, whole;
    for (auto _ : state) {
        for (const auto& expressions : matches) {
            const auto start = std::chrono::steady_clock::now();
            QStringList best;
            for (const QByteArray& match : expressions)
                for (const char* table : {"sessions_fts", "sessions_stem"}) {
                    const QStringList ids =
                        rows(QString("SELECT rowid FROM %1 WHERE %1 MATCH ? ORDER BY "
                                     "bm25(%1, 10.0, 4.0, 3.0, 1.0) LIMIT 80")
                                 .arg(table)
                                 .toUtf8(),
                             {match});
                    if (best.isEmpty())
                        best = ids.mid(0, 40);
                }
            const auto ranked = std::chrono::steady_clock::now();
            if (!best.isEmpty()) {
                const QString in = best.join(',');
                rows(QString("SELECT rowid, snippet(sessions_fts, 1, ?, ?, '…', 16), "
                             "highlight(sessions_fts, 0, ?, ?) FROM sessions_fts WHERE "
                             "sessions_fts MATCH ? AND rowid IN (%1)")
                         .arg(in)
                         .toUtf8(),
                     {open, close, open, close, expressions.front()});
                rows(QString("SELECT rowid, snippet(sessions_fts, 3, ?, ?, '…', 16) FROM "
                             "sessions_fts WHERE sessions_fts MATCH ? AND rowid IN (%1)")
                         .arg(in)
                         .toUtf8(),
                     {open, close, expressions.front()});
            }
            const auto end = std::chrono::steady_clock::now();
            ranking.push_back(std::chrono::duration<double, std::milli>(ranked - start).count());
            whole.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    }
    state.counters["ranking_p50_ms"] = percentile(ranking, 0.5);
    state.counters["ranking_p95_ms"] = percentile(ranking, 0.95);
    state.counters["p50_ms"] = percentile(whole, 0.5);
    state.counters["p95_ms"] = percentile(whole, 0.95);
    sqlite3_close(db);
}
void BM_RawMatchPlainWords(benchmark::State& s) {
    rawMatches(s, &SyntheticQueries::plain);
}
void BM_RawMatchPrefixes(benchmark::State& s) {
    rawMatches(s, &SyntheticQueries::prefix);
}
void BM_RawMatchSeveralWords(benchmark::State& s) {
    rawMatches(s, &SyntheticQueries::several);
}
BENCHMARK(BM_RawMatchPlainWords)->Apply(searchSizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawMatchPrefixes)->Apply(searchSizes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawMatchSeveralWords)
    ->Apply(searchSizes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// What a search without the index costs: grep over the raw transcripts.
void BM_GrepRawTranscripts(benchmark::State& state) {
    const SyntheticHome& home = SyntheticHome::of(10000);
    const QString word = SyntheticQueries::of(home).plain.front();
    for (auto _ : state) {
        QProcess grep;
        grep.start("grep", {"-rl", word, home.path});
        grep.waitForFinished(-1);
        benchmark::DoNotOptimize(grep.readAllStandardOutput().size());
    }
}
BENCHMARK(BM_GrepRawTranscripts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

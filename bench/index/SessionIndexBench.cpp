// Cold build, unchanged refresh and search latency of the session index over synthetic homes
// of about 200, 2,000 and 10,000 sessions in the four agents' formats, each beside its floor.
// The homes are generated once under $TMPDIR/corvane-index-bench-<size> and reused.
#include "index/SessionIndex.h"
#include "index/SessionSources.h"
#include "index/StoredSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

struct Home {
    QString path;
    int sessions = 0;
    qint64 transcriptBytes = 0;
    QStringList vocabulary; // most frequent first
};

QString jsonText(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out;
}

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {
        static const char* syllables[] = {"ka",  "lo",  "mi",  "ne",  "ru",  "sa",  "ti",  "vo",
                                          "ber", "dan", "fel", "gor", "hul", "jin", "pra", "qui",
                                          "str", "zed", "ox",  "ul",  "ix",  "ap",  "en",  "or"};
        std::uniform_int_distribution<int> pick(0, 23), parts(2, 4);
        QSet<QString> seen;
        while (vocabulary.size() < 20000) {
            QString word;
            for (int i = parts(random_); i > 0; --i)
                word += syllables[pick(random_)];
            if (!seen.contains(word)) {
                seen.insert(word);
                vocabulary << word;
            }
        }
    }

    // Zipf-like: low ranks are far more common.
    QString word() {
        std::uniform_real_distribution<double> u(0, 1);
        const double r = std::pow(u(random_), 3.0);
        return vocabulary[static_cast<int>(r * (vocabulary.size() - 1))];
    }
    QString sentence(int words) {
        QStringList out;
        for (int i = 0; i < words; ++i)
            out << word();
        return out.join(' ');
    }
    int turns() {
        std::geometric_distribution<int> g(0.15);
        return 2 + std::min(g(random_), 300);
    }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    QStringList vocabulary;

private:
    std::mt19937 random_;
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

void exec(sqlite3* db, const QString& sql) {
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

Home generate(int size) {
    Home home;
    home.path = QDir::tempPath() + "/corvane-index-bench-" + QString::number(size);
    home.sessions = size;
    Generator g(42 + static_cast<unsigned>(size));
    home.vocabulary = g.vocabulary;
    const QString done = home.path + "/.generated";
    if (QFile::exists(done)) {
        QFile f(done);
        f.open(QIODevice::ReadOnly);
        home.transcriptBytes = f.readAll().toLongLong();
        return home;
    }
    QDir(home.path).removeRecursively();
    const QString big =
        QString("tool output line with numbers 0123456789 ").repeated(25000); // ~1 MB

    sqlite3* codexDb = nullptr;
    QDir().mkpath(home.path + "/.codex");
    sqlite3_open(QFile::encodeName(home.path + "/.codex/state_5.sqlite").constData(), &codexDb);
    exec(codexDb,
         "CREATE TABLE threads(id TEXT PRIMARY KEY, rollout_path TEXT, cwd TEXT, title TEXT, name "
         "TEXT, "
         "first_user_message TEXT, created_at INTEGER, updated_at INTEGER, git_branch TEXT, "
         "source TEXT, thread_source TEXT); BEGIN");
    sqlite3* openDb = nullptr;
    QDir().mkpath(home.path + "/.local/share/opencode");
    sqlite3_open(QFile::encodeName(home.path + "/.local/share/opencode/opencode.db").constData(),
                 &openDb);
    exec(openDb,
         "CREATE TABLE session(id TEXT PRIMARY KEY, title TEXT, directory TEXT, parent_id TEXT, "
         "time_created INTEGER, time_updated INTEGER, time_archived INTEGER);"
         "CREATE TABLE message(id TEXT PRIMARY KEY, session_id TEXT, time_created INTEGER, data "
         "TEXT);"
         "CREATE TABLE part(id TEXT PRIMARY KEY, message_id TEXT, session_id TEXT, time_created "
         "INTEGER, "
         "data TEXT); CREATE INDEX part_session ON part(session_id); BEGIN");

    for (int s = 0; s < size; ++s) {
        const int kind = s % 20; // 8 Claude, 5 Codex, 3 OpenCode, 4 Pi in every 20
        const QString id = QString("%1-%2").arg(s, 6, 10, QChar('0')).arg(g.number(1000, 9999));
        const QString cwd = "/home/dev/projects/" + g.word();
        const int turns = g.turns();
        const bool huge = g.chance(0.01);
        QByteArray bytes;
        if (kind < 8) {
            for (int t = 0; t < turns; ++t) {
                const bool user = t % 2 == 0;
                bytes +=
                    QString(
                        R"({"type":"%1","message":{"role":"%1","content":[{"type":"text","text":"%2"}]},"cwd":"%3","gitBranch":"main","timestamp":"2025-06-01T10:20:30.123Z","uuid":"u%4"})")
                        .arg(user ? "user" : "assistant", jsonText(g.sentence(user ? 25 : 60)), cwd)
                        .arg(t)
                        .toUtf8() +
                    "\n";
                if (!user && (huge || g.chance(0.3)))
                    bytes +=
                        QString(
                            R"({"type":"user","message":{"role":"user","content":[{"type":"tool_result","content":"%1"}]}})")
                            .arg(huge && t == 1 ? big : g.sentence(200))
                            .toUtf8() +
                        "\n";
            }
            writeFile(home.path + "/.claude/projects/-home-dev-" + QString::number(s % 50) + "/" +
                          id + ".jsonl",
                      bytes);
        } else if (kind < 13) {
            const QString rollout = home.path + "/.codex/sessions/2025/06/" +
                                    QString::number(s % 28 + 1) + "/rollout-2025-06-01T10-00-00-" +
                                    id + ".jsonl";
            bytes += QString(R"({"type":"session_meta","payload":{"id":"%1","cwd":"%2"}})")
                         .arg(id, cwd)
                         .toUtf8() +
                     "\n";
            QString first;
            for (int t = 0; t < turns; ++t) {
                const bool user = t % 2 == 0;
                const QString text = g.sentence(user ? 25 : 60);
                if (t == 0)
                    first = text;
                bytes +=
                    QString(
                        R"({"timestamp":"2025-06-01T10:20:30.123Z","type":"response_item","payload":{"type":"message","role":"%1","content":[{"type":"%2","text":"%3"}]}})")
                        .arg(user ? "user" : "assistant", user ? "input_text" : "output_text",
                             jsonText(text))
                        .toUtf8() +
                    "\n";
                if (huge && t == 1)
                    bytes +=
                        QString(
                            R"({"type":"response_item","payload":{"type":"function_call_output","output":"%1"}})")
                            .arg(big)
                            .toUtf8() +
                        "\n";
            }
            QString path = rollout;
            if (s % 10 == 3) // archived
                path = home.path + "/.codex/archived_sessions/" + QFileInfo(rollout).fileName();
            writeFile(path, bytes);
            if (s % 20 == 8) { // compressed
                QProcess::execute("zstd", {"-q", "--rm", "-f", path});
            }
            exec(codexDb, QString("INSERT INTO threads "
                                  "VALUES('%1','%2','%3','%4','','%4',%5,%6,'main','cli','user')")
                              .arg(id, rollout, cwd, first.left(60))
                              .arg(1748770000 + s)
                              .arg(1748780000 + s));
        } else if (kind < 16) {
            exec(openDb, QString("INSERT INTO session VALUES('%1','%2','%3',NULL,%4,%5,NULL)")
                             .arg(id, g.sentence(4), cwd)
                             .arg(1748770000000LL + s)
                             .arg(1748780000000LL + s));
            for (int t = 0; t < turns; ++t) {
                const bool user = t % 2 == 0;
                const QString m = id + "m" + QString::number(t);
                exec(openDb, QString("INSERT INTO message VALUES('%1','%2',%3,'{\"role\":\"%4\"}')")
                                 .arg(m, id)
                                 .arg(t)
                                 .arg(user ? "user" : "assistant"));
                const QString text = g.sentence(user ? 25 : 60);
                bytes += text.toUtf8();
                exec(openDb,
                     QString("INSERT INTO part "
                             "VALUES('%1p','%1','%2',%3,'{\"type\":\"text\",\"text\":\"%4\"}')")
                         .arg(m, id)
                         .arg(t)
                         .arg(text));
            }
        } else {
            bytes +=
                QString(
                    R"({"type":"session","id":"%1","cwd":"%2","timestamp":"2025-06-01T10:20:30.123Z"})")
                    .arg(id, cwd)
                    .toUtf8() +
                "\n";
            for (int t = 0; t < turns; ++t) {
                const bool user = t % 2 == 0;
                bytes +=
                    QString(
                        R"({"type":"message","message":{"role":"%1","content":[{"type":"text","text":"%2"}]}})")
                        .arg(user ? "user" : "assistant", jsonText(g.sentence(user ? 25 : 60)))
                        .toUtf8() +
                    "\n";
                if (huge && t == 1)
                    bytes +=
                        QString(
                            R"({"type":"message","message":{"role":"toolResult","content":[{"type":"text","text":"%1"}]}})")
                            .arg(big)
                            .toUtf8() +
                        "\n";
            }
            writeFile(home.path + "/.pi/agent/sessions/--home-dev-" + QString::number(s % 40) +
                          "--/2025-06-01T10-20-30-123Z_" + id + ".jsonl",
                      bytes);
        }
        home.transcriptBytes += bytes.size();
    }
    exec(codexDb, "COMMIT");
    exec(openDb, "COMMIT");
    sqlite3_close(codexDb);
    sqlite3_close(openDb);
    writeFile(done, QByteArray::number(home.transcriptBytes));
    return home;
}

const Home& homeOf(int size) {
    static std::map<int, Home> homes;
    auto found = homes.find(size);
    if (found == homes.end())
        found = homes.emplace(size, generate(size)).first;
    return found->second;
}

QString databaseOf(int size) {
    return homeOf(size).path + "-index/sessions.db";
}

double processorMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The synthetic homes every size-dependent benchmark runs over.
void homeSizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(200)->Arg(2000)->Arg(10000);
}

benchmark::Counter transcriptRate(const benchmark::State& state, const Home& home) {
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
    const Home& home = homeOf(static_cast<int>(state.range(0)));
    double processor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SessionIndex::removeStore(databaseOf(home.sessions));
        const double before = processorMilliseconds();
        state.ResumeTiming();
        SessionIndex index(databaseOf(home.sessions));
        refreshAll(index, home.path);
        state.PauseTiming();
        processor += processorMilliseconds() - before;
        state.counters["indexed"] = index.count();
        state.ResumeTiming();
    }
    // Processor time of every thread of the build: what the machine's load inflates least.
    state.counters["cpu_s"] = processor / 1000.0 / static_cast<double>(state.iterations());
    state.counters["sessions_per_s"] =
        benchmark::Counter(home.sessions * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["transcript_MB_per_s"] = transcriptRate(state, home);
    state.counters["transcript_MB"] = static_cast<double>(home.transcriptBytes) / 1e6;
    state.counters["peak_RSS_MB"] = peakMegabytes();
}
BENCHMARK(BM_ColdBuild)
    ->Apply(homeSizes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The floor of a cold build: the same stored text, made beforehand, bulk-inserted into the same
// schema in one transaction with prepared statements. Preparing the rows is not timed.
void BM_ColdBuildFloor(benchmark::State& state) {
    const Home& home = homeOf(static_cast<int>(state.range(0)));
    const QString path = homeOf(home.sessions).path + "-floor/sessions.db";
    double processor = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SessionIndex::removeStore(path);
        { SessionIndex schema(path); }
        std::vector<std::pair<QString, StoredSession>> rows;
        for (const auto& [harness, items] : SessionSources::all(home.path, {}))
            for (const auto& item : items.value_or(std::vector<SessionSourceItem>{}))
                if (auto document = item.load())
                    rows.emplace_back(item.stamp, StoredSession::of(*document));
        const double before = processorMilliseconds();
        state.ResumeTiming();

        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        exec(db, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; BEGIN");
        auto prepare = [db](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            return statement;
        };
        sqlite3_stmt* session = prepare(
            "INSERT INTO sessions(key, harness, sid, cwd, title, branch, origin, started, updated, "
            "turns, opening, stamp) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sqlite3_stmt* fts = prepare("INSERT INTO sessions_fts(rowid, title, prompts, folder, "
                                    "replies) VALUES(?, ?, ?, ?, ?)");
        sqlite3_stmt* stem = prepare("INSERT INTO sessions_stem(rowid, title, prompts, folder, "
                                     "replies) VALUES(?, ?, ?, ?, ?)");
        sqlite3_stmt* turn =
            prepare("INSERT INTO turns(session, n, role, text) VALUES(?, ?, ?, ?)");
        auto text = [](sqlite3_stmt* st, int i, const QString& value) {
            const QByteArray utf8 = value.toUtf8();
            sqlite3_bind_text(st, i, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
        };
        auto run = [](sqlite3_stmt* st) {
            sqlite3_step(st);
            sqlite3_reset(st);
        };
        for (const auto& [stamp, row] : rows) {
            text(session, 1, row.harness + ":" + row.sessionID);
            text(session, 2, row.harness);
            text(session, 3, row.sessionID);
            text(session, 4, row.cwd.value_or(QString()));
            text(session, 5, row.title);
            text(session, 6, row.branch.value_or(QString()));
            text(session, 7, row.origin.value_or(QString()));
            sqlite3_bind_double(session, 8, row.started);
            sqlite3_bind_double(session, 9, row.updated);
            sqlite3_bind_int64(session, 10, row.turnCount);
            text(session, 11, row.opening);
            text(session, 12, stamp);
            run(session);
            const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
            for (sqlite3_stmt* table : {fts, stem}) {
                sqlite3_bind_int64(table, 1, id);
                text(table, 2, row.title);
                text(table, 3, row.prompts);
                text(table, 4, row.cwd.value_or(QString()));
                text(table, 5, row.replies);
                run(table);
            }
            for (std::size_t n = 0; n < row.turns.size(); ++n) {
                sqlite3_bind_int64(turn, 1, id);
                sqlite3_bind_int64(turn, 2, static_cast<sqlite3_int64>(n));
                text(turn, 3, row.turns[n].role);
                text(turn, 4, row.turns[n].text);
                run(turn);
            }
        }
        for (sqlite3_stmt* st : {session, fts, stem, turn})
            sqlite3_finalize(st);
        exec(db, "COMMIT");
        sqlite3_close(db);
        state.PauseTiming();
        processor += processorMilliseconds() - before;
        rows.clear();
        SessionIndex::removeStore(path);
        state.ResumeTiming();
    }
    state.counters["cpu_s"] = processor / 1000.0 / static_cast<double>(state.iterations());
    state.counters["sessions_per_s"] =
        benchmark::Counter(home.sessions * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ColdBuildFloor)
    ->Apply(homeSizes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reading share of a cold build: listing and loading every transcript, storing nothing.
void BM_ListAndLoad(benchmark::State& state) {
    const Home& home = homeOf(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_ListAndLoad)
    ->Apply(homeSizes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_UnchangedRefresh(benchmark::State& state) {
    const Home& home = homeOf(static_cast<int>(state.range(0)));
    SessionIndex index(databaseOf(home.sessions));
    if (index.count() == 0)
        refreshAll(index, home.path);
    for (auto _ : state)
        refreshAll(index, home.path);
}
BENCHMARK(BM_UnchangedRefresh)->Apply(homeSizes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The listing share of an unchanged refresh: every source listed with its stamps, nothing read.
void BM_Listing(benchmark::State& state) {
    const Home& home = homeOf(static_cast<int>(state.range(0)));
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
    const Home& home = homeOf(static_cast<int>(state.range(0)));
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

// Queries of each class over the generated vocabulary, from common words to rare ones.
struct Queries {
    QStringList plain, prefix, several, misspelt;
};

Queries queriesOf(const Home& home) {
    Queries q;
    const QStringList& words = home.vocabulary;
    for (int i = 1; i <= 40; ++i) {
        const QString word = words[i * 97];
        q.plain << word;
        q.prefix << word.left(3);
        q.several << words[i * 5] + " " + words[i * 23] + " " + words[i * 61];
        QString swapped = words[i * 89 + 7];
        std::swap(swapped[1], swapped[2]);
        q.misspelt << swapped;
        QString dropped = words[i * 131 + 3];
        q.misspelt << dropped.remove(dropped.size() / 2, 1);
        q.misspelt << words[i * 7] + words[i * 11]; // run together
    }
    return q;
}

SessionIndex& largeIndex() {
    static SessionIndex* index = [] {
        auto* made = new SessionIndex(databaseOf(10000));
        if (made->count() == 0)
            refreshAll(*made, homeOf(10000).path);
        return made;
    }();
    return *index;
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
void searchClass(benchmark::State& state, QStringList Queries::*member,
                 SessionIndex::Corrections corrections = SessionIndex::Corrections::Held) {
    SessionIndex& index = largeIndex();
    const QStringList queries = queriesOf(homeOf(10000)).*member;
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
    searchClass(s, &Queries::plain);
}
void BM_SearchPrefixes(benchmark::State& s) {
    searchClass(s, &Queries::prefix);
}
void BM_SearchSeveralWords(benchmark::State& s) {
    searchClass(s, &Queries::several);
}
void BM_SearchCorrections(benchmark::State& s) {
    searchClass(s, &Queries::misspelt);
}
// The same corrections by the vocabulary table's queries alone: the path before the held
// vocabulary, for comparison.
void BM_SearchCorrectionsQueried(benchmark::State& s) {
    searchClass(s, &Queries::misspelt, SessionIndex::Corrections::Queried);
}
BENCHMARK(BM_SearchPlainWords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchPrefixes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchSeveralWords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchCorrections)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchCorrectionsQueried)->Unit(benchmark::kMillisecond)->Iterations(1);

// The held vocabulary must give exactly what the queries give: same sessions, same order, for
// every corrected query of the generated corpus.
void BM_CorrectionsAgree(benchmark::State& state) {
    SessionIndex& index = largeIndex();
    const Queries queries = queriesOf(homeOf(10000));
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
BENCHMARK(BM_CorrectionsAgree)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor of each class: the statements every search of it must run, raw on the same file:
// the all-words match (and for several words the NEAR match) on both full-text tables, best 80
// by bm25, ids only; then the passages of the best 40: prompt snippets with marked titles, and
// reply snippets.
void rawMatches(benchmark::State& state, QStringList Queries::*member) {
    largeIndex();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(databaseOf(10000)).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    std::vector<std::vector<QByteArray>> matches;
    const QStringList queries = queriesOf(homeOf(10000)).*member;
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
    rawMatches(s, &Queries::plain);
}
void BM_RawMatchPrefixes(benchmark::State& s) {
    rawMatches(s, &Queries::prefix);
}
void BM_RawMatchSeveralWords(benchmark::State& s) {
    rawMatches(s, &Queries::several);
}
BENCHMARK(BM_RawMatchPlainWords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawMatchPrefixes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawMatchSeveralWords)->Unit(benchmark::kMillisecond)->Iterations(5);

// What a search without the index costs: grep over the raw transcripts.
void BM_GrepRawTranscripts(benchmark::State& state) {
    const Home& home = homeOf(10000);
    const QString word = queriesOf(home).plain.front();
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

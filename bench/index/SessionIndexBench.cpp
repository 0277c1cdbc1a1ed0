// Cold build, unchanged refresh and search latency of the session index over synthetic homes
// of about 200, 2,000 and 10,000 sessions in the four agents' formats. The homes are generated
// once under $TMPDIR/corvane-index-bench-<size> and reused.
#include "index/SessionIndex.h"
#include "index/SessionSources.h"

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
    for (auto _ : state) {
        state.PauseTiming();
        SessionIndex::removeStore(databaseOf(home.sessions));
        state.ResumeTiming();
        SessionIndex index(databaseOf(home.sessions));
        refreshAll(index, home.path);
        state.PauseTiming();
        state.counters["indexed"] = index.count();
        state.ResumeTiming();
    }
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

struct Queries {
    QString plain, prefix, misspelt, several;
};

Queries queriesOf(const Home& home) {
    Queries q;
    q.plain = home.vocabulary[300];
    q.prefix = home.vocabulary[301].left(3);
    QString w = home.vocabulary[302];
    std::swap(w[1], w[2]);
    q.misspelt = w;
    q.several = home.vocabulary[5] + " " + home.vocabulary[40] + " " + home.vocabulary[120];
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

void search(benchmark::State& state, QString Queries::*member) {
    SessionIndex& index = largeIndex();
    const QString query = queriesOf(homeOf(10000)).*member;
    state.SetLabel(query.toStdString());
    std::size_t hits = 0;
    for (auto _ : state)
        hits = index.search(query).size();
    state.counters["hits"] = static_cast<double>(hits);
}
void BM_SearchPlainWord(benchmark::State& s) {
    search(s, &Queries::plain);
}
void BM_SearchPrefix(benchmark::State& s) {
    search(s, &Queries::prefix);
}
void BM_SearchMisspelt(benchmark::State& s) {
    search(s, &Queries::misspelt);
}
void BM_SearchSeveralWords(benchmark::State& s) {
    search(s, &Queries::several);
}
BENCHMARK(BM_SearchPlainWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchPrefix)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMisspelt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchSeveralWords)->Unit(benchmark::kMillisecond);

// The floor: one raw MATCH with bm25 ordering on the same database.
void BM_RawMatch(benchmark::State& state) {
    largeIndex();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(databaseOf(10000)).constData(), &db, SQLITE_OPEN_READONLY,
                    nullptr);
    const QByteArray word = "\"" + queriesOf(homeOf(10000)).plain.toUtf8() + "\"*";
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT rowid FROM sessions_fts WHERE sessions_fts MATCH ? ORDER BY "
                           "bm25(sessions_fts) LIMIT 80",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, word.constData(), -1, SQLITE_TRANSIENT);
        int rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++rows;
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_close(db);
}
BENCHMARK(BM_RawMatch)->Unit(benchmark::kMillisecond);

// What a search without the index costs: grep over the raw transcripts.
void BM_GrepRawTranscripts(benchmark::State& state) {
    const Home& home = homeOf(10000);
    const QString word = queriesOf(home).plain;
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

// Keystroke to published rows in the command bar's model over the synthetic agent homes of
// 10,000 and 50,000 sessions, of both shapes (the second argument: 0 mostly tool output, 1
// shaped as conversations, whose common words are long). BM_TypingAtPace types whole queries
// key by key at a person's pace (150 to 250 ms apart) without waiting for any result, as a
// person does; a keystroke whose rows a later one overtook is counted as dropped, and "behind"
// counts it too: the time from each key until rows of it or of a later key were shown. Each query
// class (whole words, prefixes, several words, misspellings, every prefix of several words) is also
// timed one query at a time. Each is beside its floor: a plain FTS5 MATCH ... LIMIT 40 of the
// same words over the same table, with no ranking, on a connection of its own; typing is also
// beside the schema's floor, FTS5's own ranked statements on both tables. Reports
// p50/p95/max per keystroke and the load average at the time. BM_SlowestTypedKeys names the
// keystrokes that bound the rest. BM_FirstKeysAfterOpening times the first keys after the bar
// opens, as its refresh of the transcripts runs.
#include "commandbar/CommandBarModel.h"
#include "index/SessionIndex.h"
#include "index/SessionSources.h"
#include "platform/Clock.h"
#include "platform/SqlDatabase.h"
#include "platform/SqlStatement.h"
#include "support/SyntheticHomes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <ctime>
#include <future>
#include <random>
#include <sqlite3.h>
#include <sys/resource.h>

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

// Every keystroke of typing the queries out, one query after another.
QStringList everyKey(const QStringList& queries) {
    QStringList out;
    for (const QString& query : queries)
        for (qsizetype n = 1; n <= query.size(); ++n)
            out << query.left(n);
    return out;
}

enum class Typed { Plain, Prefix, Several, Misspelt, EveryKey };

// What the process has spent so far on every thread: CPU time, and the times a thread gave up
// its CPU to wait (for a queue, another thread or the disk), each wait a wake-up that under load
// waits for a CPU again.
struct Spent {
    double cpuMs = 0;
    long waits = 0;
    static Spent now() {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        auto ms = [](const timeval& t) {
            return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3;
        };
        return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_nvcsw};
    }
};

// The home of the benchmark's arguments: its sessions and its shape.
const SyntheticHome& homeOf(const benchmark::State& state) {
    return SyntheticHome::of(static_cast<int>(state.range(0)),
                             static_cast<SyntheticHome::Shape>(state.range(1)));
}

// Every keystroke of typing a home's typed queries out.
QStringList typedKeys(const SyntheticHome& home) {
    return everyKey(SyntheticQueries::of(home).typed);
}

// The queries of a class, or every keystroke of typing the several-word queries out.
QStringList queries(const SyntheticHome& home, Typed typed) {
    const SyntheticQueries q = SyntheticQueries::of(home);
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
    return everyKey(q.several);
}

void percentiles(benchmark::State& state, std::vector<double> times, const std::string& prefix = "",
                 const std::string& unit = "_ms") {
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters[prefix + "p50" + unit] = times[times.size() / 2];
    state.counters[prefix + "p95" + unit] =
        times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters[prefix + "max" + unit] = times.back();
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load1"] = load[0];
}

void keystrokes(benchmark::State& state, Typed typed) {
    const SyntheticHome& home = homeOf(state);
    SessionIndex& index = home.index();
    CommandBarModel model(index, false, quiet());
    bool published = false;
    QObject::connect(&model, &CommandBarModel::rowsChanged, [&] { published = true; });
    const QStringList typedQueries = queries(home, typed);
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

// The floors' match for a query: its words, each a prefix, all of them; empty for none.
QString everyPrefix(const QString& query) {
    QStringList phrases;
    for (const QString& word : SessionIndex::searchTerms(query))
        phrases << SessionIndex::phrase(word);
    return phrases.join(' ');
}

// The floor: a plain FTS5 query for the same words (each a prefix, all of them) over the exact
// table, the first 40 rows in row order, unranked, on a connection of its own.
std::vector<double> plainMatches(const SyntheticHome& home, const QStringList& typedQueries) {
    SqlDatabase db;
    db.open(QFile::encodeName(home.indexPath()), SQLITE_OPEN_READONLY);
    std::vector<double> times;
    for (const QString& query : typedQueries) {
        const QString match = everyPrefix(query);
        if (match.isEmpty())
            continue;
        QElapsedTimer clock;
        clock.start();
        SqlStatement q(db, "SELECT rowid FROM sessions_fts WHERE sessions_fts MATCH ? LIMIT 40",
                       {match});
        int rows = 0;
        while (q.step())
            ++rows;
        benchmark::DoNotOptimize(rows);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return times;
}

void plainFloor(benchmark::State& state, Typed typed) {
    const SyntheticHome& home = homeOf(state);
    home.index();
    const QStringList typedQueries = queries(home, typed);
    std::vector<double> times;
    for (auto _ : state) {
        const auto once = plainMatches(home, typedQueries);
        times.insert(times.end(), once.begin(), once.end());
    }
    percentiles(state, times);
}

// Whether the key's last word is one letter typed after other words, and whether those are
// all words common to most of the home's sessions (which bound typing) or not (its floor); or
// the third or fourth letter of a word after common words, whose prefix the exact table indexes.
enum class Letter { None, AfterCommon, AfterRare, LongerAfterCommon };
Letter letterOf(const SyntheticHome& home, const QString& key) {
    const QStringList words = SessionIndex::searchTerms(key);
    if (words.size() < 2 || !key.back().isLetterOrNumber())
        return Letter::None;
    const bool common = std::all_of(words.begin(), words.end() - 1, [&home](const QString& word) {
        return home.common.contains(word);
    });
    if (words.back().size() == 3 || words.back().size() == 4)
        return common ? Letter::LongerAfterCommon : Letter::None;
    if (words.back().size() != 1)
        return Letter::None;
    return common ? Letter::AfterCommon : Letter::AfterRare;
}

// Types each query key by key, 150 to 250 ms apart (the same gaps every run), never waiting for
// rows; a second and a half passes between queries. A keystroke's time runs from the key to the
// model publishing its rows; one whose rows never came because a later key overtook them is
// dropped, and "behind" is, for every keystroke, the time until rows of it or of a later key
// were shown: how long the bar lagged the typing.
void BM_TypingAtPace(benchmark::State& state) {
    const SyntheticHome& home = homeOf(state);
    SessionIndex& index = home.index();
    const QStringList keys = typedKeys(home);
    std::vector<double> shownTimes, behindTimes, commonBehind, rareBehind, longerBehind;
    std::vector<std::pair<double, QString>> behindKeys;
    std::size_t dropped = 0, rows = 0, keysTyped = 0;
    for (auto _ : state) {
        CommandBarModel model(index, false, quiet());
        std::mt19937 random(7);
        std::uniform_int_distribution<int> gap(150, 250);
        std::vector<double> typedAt(keys.size(), -1), shownAt(keys.size(), -1);
        QElapsedTimer clock;
        clock.start();
        std::size_t next = 0;
        QEventLoop loop;
        QTimer key;
        key.setSingleShot(true);
        key.setTimerType(Qt::PreciseTimer);
        auto now = [&clock] {
            return double(clock.nsecsElapsed()) / 1e6;
        };
        QObject::connect(&key, &QTimer::timeout, [&] {
            if (next == std::size_t(keys.size())) {
                loop.quit();
                return;
            }
            typedAt[next] = now();
            model.setQuery(keys[next]);
            ++next;
            const bool lastOfQuery = next == std::size_t(keys.size()) || keys[next].size() == 1;
            key.start(lastOfQuery ? 1500 : gap(random));
        });
        QObject::connect(&model, &CommandBarModel::rowsChanged, [&] {
            if (next > 0 && shownAt[next - 1] < 0 && model.query() == keys[next - 1]) {
                shownAt[next - 1] = now();
                rows += model.rows().size();
            }
        });
        key.start(0);
        loop.exec();
        double firstLater = -1;
        for (std::size_t i = keys.size(); i-- > 0;) {
            if (shownAt[i] >= 0) {
                shownTimes.push_back(shownAt[i] - typedAt[i]);
                firstLater = shownAt[i];
            } else {
                ++dropped;
            }
            if (firstLater >= 0) {
                behindTimes.push_back(firstLater - typedAt[i]);
                behindKeys.emplace_back(behindTimes.back(), keys[i]);
                if (const Letter letter = letterOf(home, keys[i]); letter == Letter::AfterCommon)
                    commonBehind.push_back(behindTimes.back());
                else if (letter == Letter::AfterRare)
                    rareBehind.push_back(behindTimes.back());
                else if (letter == Letter::LongerAfterCommon)
                    longerBehind.push_back(behindTimes.back());
            }
        }
        keysTyped += keys.size();
    }
    percentiles(state, shownTimes, "shown_");
    percentiles(state, behindTimes, "behind_");
    // The keys of one letter after words common to most sessions, the class that lagged most,
    // and after rarer words, its floor.
    percentiles(state, commonBehind, "common_letter_behind_");
    percentiles(state, rareBehind, "rare_letter_behind_");
    // The third and fourth letters of a word after common words.
    percentiles(state, longerBehind, "longer_after_common_behind_");
    std::sort(behindKeys.rbegin(), behindKeys.rend());
    for (std::size_t i = 0; i < 5 && i < behindKeys.size(); ++i)
        fprintf(stderr, "%8.1f ms behind  \"%s\"\n", behindKeys[i].first,
                qPrintable(behindKeys[i].second));
    state.counters["dropped"] = double(dropped) / double(keysTyped);
    state.counters["keys"] = double(keysTyped);
    state.counters["rows"] = double(rows) / double(std::max<std::size_t>(1, shownTimes.size()));
}

void BM_TypingAtPaceFloor(benchmark::State& state) {
    const SyntheticHome& home = homeOf(state);
    home.index();
    const QStringList keys = typedKeys(home);
    std::vector<double> times;
    for (auto _ : state) {
        const auto once = plainMatches(home, keys);
        times.insert(times.end(), once.begin(), once.end());
    }
    percentiles(state, times);
}

// The schema's floor: FTS5's own ranked statement for the same words (each a prefix, all of
// them) on each of the index's two tables side by side, the stock bm25 with the search's column
// weights, as many rows as a search takes from each. It has no near pass and marks no passages.
void BM_TypingAtPaceSchemaFloor(benchmark::State& state) {
    const SyntheticHome& home = homeOf(state);
    home.index();
    const QStringList keys = typedKeys(home);
    std::vector<double> times;
    for (auto _ : state) {
        std::array<SqlDatabase, 2> dbs;
        for (SqlDatabase& db : dbs)
            db.open(QFile::encodeName(home.indexPath()), SQLITE_OPEN_READONLY);
        for (const QString& key : keys) {
            const QString match = everyPrefix(key);
            if (match.isEmpty())
                continue;
            auto ranked = [&match](SqlDatabase& db, const char* table) {
                SqlStatement q(db,
                               QString("SELECT rowid FROM %1 WHERE %1 MATCH ? ORDER BY bm25(%1, "
                                       "10.0, 4.0, 3.0, 1.0) LIMIT 80")
                                   .arg(table),
                               {match});
                int rows = 0;
                while (q.step())
                    ++rows;
                return rows;
            };
            QElapsedTimer clock;
            clock.start();
            auto stems = std::async(std::launch::async, ranked, std::ref(dbs[1]), "sessions_stem");
            benchmark::DoNotOptimize(ranked(dbs[0], "sessions_fts"));
            benchmark::DoNotOptimize(stems.get());
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    percentiles(state, times);
}

// Both homes of each size.
void homes(benchmark::internal::Benchmark* benchmark) {
    for (const int shape : {0, 1})
        for (const int size : {10000, 50000})
            benchmark->Args({size, shape});
    benchmark->ArgNames({"sessions", "shape"});
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    benchmark->Apply(homes)->Unit(benchmark::kMillisecond)->Iterations(3);
}

#define CLASS(name, typed)                                                                         \
    void BM_KeystrokeToRows##name(benchmark::State& s) {                                           \
        keystrokes(s, Typed::typed);                                                               \
    }                                                                                              \
    void BM_PlainMatchFloor##name(benchmark::State& s) {                                           \
        plainFloor(s, Typed::typed);                                                               \
    }                                                                                              \
    BENCHMARK(BM_KeystrokeToRows##name)->Apply(sizes);                                             \
    BENCHMARK(BM_PlainMatchFloor##name)->Apply(sizes);
CLASS(PlainWords, Plain)
CLASS(Prefixes, Prefix)
CLASS(SeveralWords, Several)
CLASS(Misspelt, Misspelt)
CLASS(EveryKeyTyped, EveryKey)
#undef CLASS

// The engine's own floor for a key, on connections of its own: FTS5's ranked statements as the
// search puts the key (its words each a prefix, all of them, and near each other for two words or
// more), the stock bm25 with the search's column weights, as many rows as the search takes from
// each. What the statements cost this thread in CPU time (ms), on the exact table and on the stem
// table, one after another: on one CPU their wall time side by side.
class EngineFloor {
public:
    explicit EngineFloor(const SyntheticHome& home) {
        for (SqlDatabase& db : dbs_)
            db.open(QFile::encodeName(home.indexPath()), SQLITE_OPEN_READONLY);
    }
    std::array<double, 2> cpuMs(const QString& key) {
        const QStringList words = SessionIndex::searchTerms(key);
        QStringList phrases;
        for (const QString& word : words)
            phrases << SessionIndex::phrase(word);
        QStringList matches{phrases.join(' ')};
        if (words.size() >= 2)
            matches << "NEAR(" + phrases.join(' ') + ", 10)";
        std::array<double, 2> out{};
        const char* tables[] = {"sessions_fts", "sessions_stem"};
        for (int t = 0; t < 2; ++t) {
            const double start = threadMs();
            for (const QString& match : matches) {
                SqlStatement q(dbs_[t],
                               QString("SELECT rowid, bm25(%1, 10.0, 4.0, 3.0, 1.0) AS score FROM "
                                       "%1 WHERE %1 MATCH ? ORDER BY score LIMIT 80")
                                   .arg(tables[t]),
                               {match});
                int rows = 0;
                while (q.step())
                    ++rows;
                benchmark::DoNotOptimize(rows);
            }
            out[t] = threadMs() - start;
        }
        return out;
    }

private:
    static double threadMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    std::array<SqlDatabase, 2> dbs_;
};

// Where typing's time goes: every keystroke of the typed queries searched one after another,
// waiting for each; the ten slowest keys are printed with their times, the slowest letter alone
// and the five slowest letters after other words, whose times are reported apart too, with the
// CPU time every thread of the process spent on each key of a class and the times its threads
// waited: a key's wall time under load scales from them.
void BM_SlowestTypedKeys(benchmark::State& state) {
    const SyntheticHome& home = homeOf(state);
    SessionIndex& index = home.index();
    const QStringList keys = typedKeys(home);
    std::vector<std::pair<double, QString>> times;
    std::vector<Spent> spent;
    // The engine's floor for each key of a class, right after the key, so that both meet the
    // machine alike: such a key ends in a letter, so its search leaves nothing running after it
    // (only a space reads ahead).
    EngineFloor engine(home);
    std::vector<std::array<double, 2>> floorOf;
    for (auto _ : state) {
        for (const QString& key : keys) {
            QElapsedTimer clock;
            const Spent before = Spent::now();
            clock.start();
            const auto hits = index.search(key, 40, Clock::system().now());
            benchmark::DoNotOptimize(hits);
            times.emplace_back(double(clock.nsecsElapsed()) / 1e6, key);
            const Spent after = Spent::now();
            spent.push_back({after.cpuMs - before.cpuMs, after.waits - before.waits});
            floorOf.push_back(letterOf(home, key) == Letter::None ? std::array<double, 2>{-1, -1}
                                                                  : engine.cpuMs(key));
        }
    }
    std::vector<double> all, common, rare, longer;
    // Each class's CPU time and waits a key, which load scales its wall time from.
    std::array<std::vector<double>, 3> cpu, waits, floorCpu, exactFloorCpu, overFloor;
    for (std::size_t i = 0; i < times.size(); ++i) {
        const auto& [ms, key] = times[i];
        all.push_back(ms);
        int of = -1;
        if (const Letter letter = letterOf(home, key); letter == Letter::AfterCommon) {
            common.push_back(ms);
            of = 0;
        } else if (letter == Letter::AfterRare) {
            rare.push_back(ms);
            of = 1;
        } else if (letter == Letter::LongerAfterCommon) {
            longer.push_back(ms);
            of = 2;
        }
        if (of >= 0) {
            cpu[of].push_back(spent[i].cpuMs);
            waits[of].push_back(double(spent[i].waits));
            floorCpu[of].push_back(floorOf[i][0] + floorOf[i][1]);
            exactFloorCpu[of].push_back(floorOf[i][0]);
            overFloor[of].push_back(spent[i].cpuMs / (floorOf[i][0] + floorOf[i][1]));
        }
    }
    percentiles(state, all);
    // The keys of one letter after words common to most sessions, and after rarer words.
    percentiles(state, common, "common_letter_");
    percentiles(state, rare, "rare_letter_");
    // The third and fourth letters of a word after common words.
    percentiles(state, longer, "longer_after_common_");
    const char* classes[] = {"common_letter_", "rare_letter_", "longer_after_common_"};
    for (int of = 0; of < 3; ++of) {
        percentiles(state, cpu[of], std::string(classes[of]) + "cpu_");
        percentiles(state, waits[of], std::string(classes[of]) + "waits_", "");
        percentiles(state, floorCpu[of], std::string(classes[of]) + "floor_cpu_");
        percentiles(state, exactFloorCpu[of], std::string(classes[of]) + "exact_floor_cpu_");
        // A key's CPU time over the engine's for it.
        percentiles(state, overFloor[of], std::string(classes[of]) + "over_floor_", "");
    }
    // Each class's slowest keys by CPU time, beside the engine's floor for them; every key of
    // the common letter's.
    for (int of = 0; of < 3; ++of) {
        std::vector<std::size_t> keysOf;
        for (std::size_t i = 0; i < times.size(); ++i)
            if (floorOf[i][0] >= 0 && int(letterOf(home, times[i].second)) == of + 1)
                keysOf.push_back(i);
        std::sort(keysOf.begin(), keysOf.end(), [&spent](std::size_t a, std::size_t b) {
            return spent[a].cpuMs > spent[b].cpuMs;
        });
        for (std::size_t n = 0; n < (of == 0 ? keysOf.size() : 5) && n < keysOf.size(); ++n) {
            const std::size_t i = keysOf[n];
            fprintf(stderr,
                    "%8.1f ms CPU  \"%s\" (%s) beside the engine's %.1f (exact %.1f, stem %.1f)\n",
                    spent[i].cpuMs, qPrintable(times[i].second), classes[of],
                    floorOf[i][0] + floorOf[i][1], floorOf[i][0], floorOf[i][1]);
        }
    }
    std::sort(times.rbegin(), times.rend());
    for (std::size_t i = 0; i < 10 && i < times.size(); ++i)
        fprintf(stderr, "%8.1f ms  \"%s\"\n", times[i].first, qPrintable(times[i].second));
    // The first key of a query, a letter alone, once bounded the rest.
    const auto letter = std::find_if(times.begin(), times.end(),
                                     [](const auto& time) { return time.second.size() == 1; });
    if (letter != times.end())
        fprintf(stderr, "%8.1f ms  \"%s\" (the slowest letter alone)\n", letter->first,
                qPrintable(letter->second));
    for (int shown = 0; const auto& [ms, key] : times)
        if (const Letter l = letterOf(home, key);
            (l == Letter::AfterCommon || l == Letter::AfterRare) && shown++ < 5)
            fprintf(stderr, "%8.1f ms  \"%s\" (a letter after words)\n", ms, qPrintable(key));
    for (int shown = 0; const auto& [ms, key] : times)
        if (letterOf(home, key) == Letter::LongerAfterCommon && shown++ < 5)
            fprintf(stderr, "%8.1f ms  \"%s\" (a longer word after common words)\n", ms,
                    qPrintable(key));
}

// The bar opened on the home's index by a process that has not searched it yet, its opening's
// refresh of the transcripts running as in the app, and the first query typed from a moment
// after, each key a person's pause after the last one's rows: each key's time to its rows, the
// first key's apart. Then the bar is closed and opened again on the same index twice, the query
// typed each time: once after a session was written meanwhile (an agent at work), which makes a
// new revision of the index, and once with nothing written.
void BM_FirstKeysAfterOpening(benchmark::State& state) {
    const SyntheticHome& home = homeOf(state);
    home.index();
    const QString query = SyntheticQueries::of(home).typed.front();
    enum { Cold, Written, Unchanged };
    std::array<std::vector<double>, 3> first, rest;
    int written = 0;
    for (auto _ : state) {
        SessionIndex index(home.indexPath());
        CommandBarModel::Services services = quiet();
        const QString at = home.path;
        services.refreshIndex = [at](SessionIndex& index) {
            index.refresh([at] { return SessionSources::all(at, {}); });
        };
        services.bridgeSetUp = [] {
            return false;
        };
        services.syncVistrel = [](SessionIndex&, std::function<bool()>) -> QCoro::Task<bool> {
            co_return false;
        };
        CommandBarModel model(index, false, services);
        for (const int pass : {Cold, Written, Unchanged}) {
            if (pass == Written) {
                SessionDocument d;
                d.harness = QStringLiteral("bench");
                d.sessionID = QString::number(++written);
                d.updated = d.started = QDateTime::currentDateTimeUtc();
                d.turns.push_back({"user", query + " and then some"});
                d.turns.push_back({"assistant", "done"});
                index.apply(d.harness, std::nullopt, {{d, d.sessionID}});
            }
            std::vector<double> shown(query.size(), -1);
            QElapsedTimer clock;
            std::size_t next = 0;
            QEventLoop loop;
            QTimer key;
            key.setSingleShot(true);
            key.setTimerType(Qt::PreciseTimer);
            std::mt19937 random(7);
            std::uniform_int_distribution<int> gap(150, 250);
            QObject::connect(&key, &QTimer::timeout, [&] {
                clock.start();
                ++next;
                model.setQuery(query.left(qsizetype(next)));
            });
            const QMetaObject::Connection watching =
                QObject::connect(&model, &CommandBarModel::rowsChanged, [&] {
                    if (next == 0 || shown[next - 1] >= 0 || model.query() != query.left(next))
                        return;
                    shown[next - 1] = double(clock.nsecsElapsed()) / 1e6;
                    if (next == std::size_t(query.size()))
                        loop.quit();
                    else
                        key.start(gap(random));
                });
            model.open();
            // The hot key pressed, the first letter follows a moment later.
            key.start(300);
            loop.exec();
            QObject::disconnect(watching);
            model.closed();
            first[pass].push_back(shown.front());
            rest[pass].insert(rest[pass].end(), shown.begin() + 1, shown.end());
            index.waitForRefresh();
        }
        // The home's index is left as it was.
        index.apply(QStringLiteral("bench"), QSet<QString>(), {});
    }
    const char* names[] = {"", "written_", "unchanged_"};
    for (const int pass : {Cold, Written, Unchanged}) {
        percentiles(state, first[pass], std::string(names[pass]) + "first_key_");
        percentiles(state, rest[pass], std::string(names[pass]) + "next_keys_");
    }
}

BENCHMARK(BM_TypingAtPace)->Apply(homes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstKeysAfterOpening)->Apply(homes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingAtPaceFloor)->Apply(sizes);
BENCHMARK(BM_TypingAtPaceSchemaFloor)->Apply(sizes);
BENCHMARK(BM_SlowestTypedKeys)->Apply(homes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Deep Search with the real agent engine on the stand-in CLI's loopback gateway: a question to
// its first progress line and to its final answer, on a cold engine (its start counts) and on a
// warm one, and a batch of eight session summaries, with the application's session tools.
#include "../../tests/deepsearch/StandInGateway.h"
#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/EngineSetUp.h"
#include "index/SessionIndex.h"
#include "index/SessionSummaries.h"
#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Times questions and summary batches against one shared set-up, which fixture() builds on first
// use and keeps for the whole process. Each benchmark checks failure first, because a missing
// engine executable leaves the gateway, index, set-up and runtime empty. The question benchmarks
// get an engine from engine(), pass it to ask(), which runs the event loop until the search ends,
// and hand the collected timings to report(). The summary benchmark takes only the runtime and the
// home folder from the fixture and fills an index of its own each round.
struct Fixture {
    QTemporaryDir home;
    QString build;
    std::unique_ptr<StandInGateway> gateway;
    std::unique_ptr<SessionIndex> index;
    std::unique_ptr<EngineSetUp> setUp;
    std::optional<AgentDeepSearch::Runtime> runtime;
    QString failure;
};

// The content depends on i alone, so runs are comparable. Only document 0 mentions the flux
// capacitor, which gives the timed question a single matching session among the 200; document 3
// starts 180 seconds after it and talks about deploy step 3.
SessionDocument document(int i) {
    SessionDocument d;
    d.harness = "claude-code";
    d.sessionID = QString("session-%1").arg(i);
    d.started = QDateTime::fromSecsSinceEpoch(1700000000 + i * 60, Qt::UTC);
    d.updated = d.started.addSecs(600);
    const QString topic =
        i == 0 ? "the flux capacitor overheats" : QString("deploy pipeline step %1").arg(i);
    for (int t = 0; t < 12; ++t)
        d.turns.push_back(
            {t % 2 ? "assistant" : "user",
             QString("%1, turn %2: looked at the logs and the config again").arg(topic).arg(t)});
    return d;
}

Fixture& fixture() {
    // Built once and never deleted, so references to it stay valid in the engines' callbacks, but
    // no member's destructor runs by itself at exit.
    static Fixture* f = [] {
        auto* f = new Fixture;
        const QString home = f->home.path();
        // These come before the paths and services below, so that whatever reads the variables
        // from here on gets folders under the temporary home.
        EnvironmentLock::set("HOME", home.toLocal8Bit());
        for (const char* name :
             {"XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            EnvironmentLock::set(name, (home + "/" + name).toLocal8Bit());
        // One level above the program's own folder: a program in build/bench gives build, under
        // which the resources and tools are looked up.
        f->build = QDir(QCoreApplication::applicationDirPath() + "/..").canonicalPath();
        const QString resources = f->build + "/src/resources";
        if (!AgentDeepSearch::bundledExecutable(resources)) {
            f->failure = "no agent engine in " + resources;
            return f;
        }
        const QString pelm = f->build + "/tools/pelm/pelm";
        f->gateway = std::make_unique<StandInGateway>(pelm);
        // The address comes from the running gateway, so the gateway has to be created first.
        EnvironmentLock::set("PELM_CORVANE_BASE_URL", f->gateway->baseURL().toUtf8());

        f->index = std::make_unique<SessionIndex>(SessionIndex::defaultPath());
        std::vector<std::pair<SessionDocument, QString>> documents;
        for (int i = 0; i < 200; ++i)
            documents.push_back({document(i), "st"});
        f->index->apply("claude-code", std::nullopt, documents);

        EngineSetUp::Services services = EngineSetUp::standard();
        // Replaces the standard lookup with a fixed path. The path is captured by value because
        // the callback outlives this initializer.
        services.locateCLI = [pelm] {
            ResolvedCLI cli;
            cli.path = pelm;
            cli.searchPath = "/usr/bin:/bin";
            return std::optional<ResolvedCLI>(cli);
        };
        f->setUp = std::make_unique<EngineSetUp>(services);
        // Running the set-up here keeps the first one out of the timings, though each engine is
        // still given a callback that calls it again.
        if (!f->setUp->setUp(AgentDeepSearch::settingsFolder()))
            f->failure = "the engine set-up failed";
        f->runtime = AgentDeepSearch::runtime(resources);
        return f;
    }();
    return *f;
}

// Needs a fixture without a failure, since the runtime is dereferenced here.
std::unique_ptr<AgentDeepSearch> engine() {
    Fixture& f = fixture();
    AgentDeepSearch::Options options;
    options.setUp = [&f] {
        return f.setUp->setUp(AgentDeepSearch::settingsFolder());
    };
    options.configuration = [&f] {
        return f.setUp->configuration();
    };
    options.sessionTool = f.build + "/src/corvane-session-tool";
    return std::make_unique<AgentDeepSearch>(*f.runtime, options);
}

// Times are in milliseconds from the call to search; a firstProgress of 0 means that no status
// event has come yet.
struct Timing {
    double firstProgress = 0;
    double answer = 0;
    bool answered = false;
};

Timing ask(AgentDeepSearch& engine, const QString& question) {
    Timing timing;
    bool done = false;
    const auto start = Clock::now();
    const auto since = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // The callback refers to locals of ask(), so ask() must not return before the search has
    // delivered its last event.
    engine.search(question, {}, *fixture().index, [&](const DeepSearchEvent& event) {
        if (event.kind == DeepSearchEvent::Kind::status && timing.firstProgress == 0)
            timing.firstProgress = since();
        // Any event other than a status ends the wait, but only an answer with results counts as
        // answered.
        if (event.kind != DeepSearchEvent::Kind::status) {
            timing.answer = since();
            timing.answered = event.kind == DeepSearchEvent::Kind::answer && !event.results.empty();
            done = true;
        }
    });
    // Events are processed here, in slices of at most 5 ms, so that work queued on this thread can
    // go on while it waits.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return timing;
}

// The two times are means, while answered is a plain count: four good answers out of five show as
// 4, not 0.8. The list must not be empty.
void report(benchmark::State& state, const std::vector<Timing>& timings) {
    double first = 0, answer = 0;
    int answered = 0;
    for (const Timing& t : timings) {
        first += t.firstProgress;
        answer += t.answer;
        answered += t.answered;
    }
    state.counters["first_progress_ms"] = first / double(timings.size());
    state.counters["answer_ms"] = answer / double(timings.size());
    state.counters["answered"] = answered;
}

void BM_QuestionColdEngine(benchmark::State& state) {
    if (!fixture().failure.isEmpty())
        return state.SkipWithError(fixture().failure.toStdString().c_str());
    std::vector<Timing> timings;
    for (auto _ : state) {
        auto search = engine();
        timings.push_back(ask(*search, "where did the flux capacitor overheat"));
        state.PauseTiming();
        // Destroyed by hand while the clock is paused; left to the end of the loop body, the
        // engine's shutdown would be timed.
        search.reset();
        state.ResumeTiming();
    }
    report(state, timings);
}
// Wall time is used because a thread's processor time would miss the work it waits for.
BENCHMARK(BM_QuestionColdEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_QuestionWarmEngine(benchmark::State& state) {
    if (!fixture().failure.isEmpty())
        return state.SkipWithError(fixture().failure.toStdString().c_str());
    auto search = engine();
    ask(*search, "deploy pipeline step 3"); // started and answered once
    std::vector<Timing> timings;
    for (auto _ : state)
        timings.push_back(ask(*search, "where did the flux capacitor overheat"));
    report(state, timings);
}
BENCHMARK(BM_QuestionWarmEngine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_SummaryBatchOfEight(benchmark::State& state) {
    if (!fixture().failure.isEmpty())
        return state.SkipWithError(fixture().failure.toStdString().c_str());
    const Fixture& f = fixture();
    // A copy of the fixture's values, which the callback below captures by value in turn.
    const SessionSummaries::Runtime runtime{f.runtime->executable, f.runtime->settings,
                                            AgentDeepSearch::summaryModel};
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new database each round, so that all eight sessions are again without a summary.
        SessionIndex index(f.home.path() + QString("/summaries-%1.db").arg(round++));
        std::vector<std::pair<SessionDocument, QString>> documents;
        for (int i = 0; i < 8; ++i)
            documents.push_back({document(i), "st"});
        index.apply("claude-code", std::nullopt, documents);
        state.ResumeTiming();
        SessionSummaries::write(index, [runtime] { return std::optional(runtime); });
        // The index is local to this iteration, so writing has to end before it goes out of scope.
        // Polling can add about 2 ms to a round.
        while (SessionSummaries::isWriting())
            QThread::msleep(2);
        if (!index.unsummarized(8).empty())
            state.SkipWithError("the batch was not labelled");
    }
}
BENCHMARK(BM_SummaryBatchOfEight)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    // The application object must exist before fixture() first runs, because the build folder is
    // derived from the application's path.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture itself is never destroyed, so the gateway is ended here, while the application
    // object still exists.
    fixture().gateway.reset();
    return 0;
}

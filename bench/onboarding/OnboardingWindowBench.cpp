// The onboarding window on the software renderer: from showing its window (made with its model,
// as the controller makes them before it shows) to the first frame on the screen; and the frames of
// a step change, from the connectors grid to the menu-bar step with the panel's real preview, and
// back, and of the agent step's page changes with twelve agents in its grid: from the sign-in
// step to the grid and back, and from the grid to the key question and back (each frame timed
// from the scene's synchronisation to its swap). Run it with
// QT_QPA_PLATFORM=offscreen QT_QUICK_BACKEND=software.
#include "../support/SoftwareBenchMain.h"
#include "companion/Companion.h"
#include "companion/PreviewFixture.h"
#include "menu/panel/MenuPanelModel.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingPreviewAccess.h"
#include "onboarding/window/OnboardingWindow.h"
#include "resources/Fonts.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace {

using Step = Onboarding::Step;

// Sorts the caller's vector in place, so the order of the frames is lost afterwards. It needs at
// least one time, since it indexes and takes the last element unchecked; frameCounters and the
// step-change bench test for an empty list first.
void percentiles(benchmark::State& state, std::vector<double>& times) {
    std::sort(times.begin(), times.end());
    state.counters["p50_ms"] = times[times.size() / 2];
    // The integer division picks the rank and the min keeps it inside the list. With 20 times, 20
    // * 95 / 100 is index 19, the largest, so p95 equals max; with 100 times it is index 95.
    state.counters["p95_ms"] = times[std::min(times.size() - 1, times.size() * 95 / 100)];
    state.counters["max_ms"] = times.back();
}

std::vector<CatalogConnector> catalog(int count) {
    std::vector<CatalogConnector> list;
    for (int i = 0; i < count; ++i) {
        CatalogConnector c;
        c.key = QStringLiteral("tool-%1").arg(i);
        c.title = QStringLiteral("Tool %1").arg(i);
        c.availability = QStringLiteral("self_service");
        // With the 18 connectors the bench asks for, numbers 0, 5, 10 and 15 come out connected.
        c.connected = i % 5 == 0;
        list.push_back(c);
    }
    return list;
}

// Twelve installed agents, half of them chosen; the last has a saved key, so the key question
// has something to offer.
std::vector<Harness> agents() {
    std::vector<Harness> rows;
    for (int i = 0; i < 12; ++i) {
        Harness h;
        h.harness = i == 0 ? QStringLiteral("claude-code") : QStringLiteral("agent-%1").arg(i);
        h.name = i == 0 ? QStringLiteral("Claude Code") : QStringLiteral("Agent %1").arg(i);
        // Rows 4 and 9 come out as not installed, so the grid has both kinds of row.
        h.installed = i % 5 != 4;
        // The connected row is agent-11, which the key question bench therefore has to include
        // among its chosen agents.
        h.connected = i == 11;
        if (h.connected)
            h.apiKey = QStringLiteral("sk-pelm\u20267f3c");
        rows.push_back(h);
    }
    return rows;
}

// A flow model that runs no CLI, on the preview companion, with its window.
struct Flow {
    // Declared first because the panel binds to *preview while the members are being built; it
    // also goes last, after everything that refers to it.
    std::shared_ptr<Companion> preview =
        std::make_shared<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
    MenuPanelModel panel{*preview};
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<OnboardingWindow> window;

    Flow() {
        OnboardingServices services;
        // Finds no CLI, whatever path it is given, so the install state is set to ready by hand
        // below.
        services.locate = [](const std::optional<QString>&) {
            return std::optional<ResolvedCLI>();
        };
        model = std::make_unique<OnboardingModel>(LaunchOptions(), preview, false, services);
        OnboardingPreviewAccess::setInstall(*model, OnboardingInstall::State::ready());
    }
    // Kept apart from open() so that the first-frame bench can build the window before its clock
    // starts. The window is given references to the model and the panel, both of which must
    // outlive it.
    void make() {
        window = std::make_unique<OnboardingWindow>(
            *model, false,
            OnboardingCanvasModel::MenuPreview{
                QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuPreview.qml")),
                &panel});
    }
    void open() {
        make();
        window->show();
    }
    // The window goes before the model it was made on; the panel and the preview follow as
    // members.
    ~Flow() {
        window.reset();
        model.reset();
    }
};

void BM_ShowToFirstFrame(benchmark::State& state) {
    std::vector<double> times;
    for (auto _ : state) {
        // A new flow for every iteration, so that no sample reuses a window that has already been
        // shown.
        auto flow = std::make_unique<Flow>();
        flow->make();
        QElapsedTimer clock;
        clock.start();
        flow->window->show();
        bool swapped = false;
        QObject::connect(flow->window.get(), &QQuickWindow::frameSwapped, flow->window.get(),
                         [&] { swapped = true; });
        // Frames are produced while events are handled, so the loop keeps pumping them. It has no
        // time limit: if no frame is swapped, the bench does not end.
        while (!swapped)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        // The library takes seconds here, while the percentiles are kept in milliseconds.
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        // Destroys the window while the flag its slot writes to is still in scope. This and the
        // event pass after it come after the time is taken, so teardown is not counted and its
        // posted events do not spill into the next sample.
        flow.reset();
        QCoreApplication::processEvents();
    }
    percentiles(state, times);
}

// The window's frame times while `change` runs, each from synchronising to the swap.
struct FrameTimes {
    std::vector<double> times;
    QElapsedTimer frame;
    // Both slots capture this, so the object must stay at its address while the window draws. The
    // direct connection starts the clock at the moment of the signal, even if a render thread
    // sends it; a queued one would start it late.
    explicit FrameTimes(QQuickWindow& window) {
        QObject::connect(
            &window, &QQuickWindow::beforeSynchronizing, &window, [this] { frame.start(); },
            Qt::DirectConnection);
        QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [this] {
            // The timer is invalid until a first synchronisation has been seen, so a swap whose
            // start was missed adds no time.
            if (frame.isValid())
                times.push_back(double(frame.nsecsElapsed()) / 1e6);
        });
    }
};

// Pumps events instead of sleeping, so animations go on during the wait. The 5 ms limit on a pass
// brings the loop back to its deadline often, though one slow handler can still overrun it.
void settle(int ms) {
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A frame of exactly 16 ms is not counted as over. With no frames the percentile counters are left
// out, and the other two read 0.
void frameCounters(benchmark::State& state, std::vector<double>& all) {
    state.counters["frames"] = double(all.size());
    state.counters["over_16ms"] =
        double(std::count_if(all.begin(), all.end(), [](double t) { return t > 16; }));
    if (!all.empty())
        percentiles(state, all);
}

void BM_StepChangeFrames(benchmark::State& state) {
    Flow flow;
    // The catalog and the step are set before the window opens, so it opens on the filled grid and
    // not on a change to it.
    OnboardingPreviewAccess::setCatalog(*flow.model, catalog(18),
                                        {OnboardingCatalog::Case::loaded, {}});
    OnboardingPreviewAccess::setStep(*flow.model, Step::connectors);
    flow.open();
    QElapsedTimer frame;
    std::vector<double> times;
    QObject::connect(
        flow.window.get(), &QQuickWindow::beforeSynchronizing, flow.window.get(),
        [&] { frame.start(); }, Qt::DirectConnection);
    QObject::connect(flow.window.get(), &QQuickWindow::frameSwapped, flow.window.get(), [&] {
        if (frame.isValid())
            times.push_back(double(frame.nsecsElapsed()) / 1e6);
    });
    const auto settle = [](int ms) {
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    // Lets the opening play out; the frames recorded meanwhile are dropped by the clear at the top
    // of the first iteration.
    settle(1000);
    bool toMenuBar = true;
    std::vector<double> all;
    for (auto _ : state) {
        times.clear();
        QElapsedTimer change;
        change.start();
        flow.model->go(toMenuBar ? Step::menuBar : Step::connectors);
        // The page's move and the window's resize.
        settle(flow.window->canvas().stepDuration() + OnboardingWindow::resizeTime + 100);
        toMenuBar = !toMenuBar;
        // This time is mostly the fixed wait above, so the cost of a change shows in the frame
        // counters and not in the iteration time.
        state.SetIterationTime(double(change.nsecsElapsed()) / 1e9);
        all.insert(all.end(), times.begin(), times.end());
        if (qEnvironmentVariableIsSet("BENCH_FRAMES")) {
            QStringList t;
            for (double v : times)
                t << QString::number(v, 'f', 1);
            // The flag has already been flipped, so the names read the other way round: after the
            // first change it is false and the line says "to menu bar".
            qInfo("%s: %s", toMenuBar ? "back" : "to menu bar", qPrintable(t.join(' ')));
        }
    }
    state.counters["frames"] = double(all.size());
    state.counters["over_16ms"] =
        double(std::count_if(all.begin(), all.end(), [](double t) { return t > 16; }));
    if (!all.empty())
        percentiles(state, all);
}

// Back and forth between two pages of the agent step's neighbourhood, through `change`.
void pageChanges(benchmark::State& state, Flow& flow, const std::function<void(bool)>& change) {
    flow.open();
    FrameTimes frames(*flow.window);
    settle(1000);
    bool forth = true;
    std::vector<double> all;
    for (auto _ : state) {
        // Drops frames drawn before this change, those of the opening included.
        frames.times.clear();
        QElapsedTimer timer;
        timer.start();
        change(forth);
        settle(flow.window->canvas().stepDuration() + OnboardingWindow::resizeTime + 100);
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        all.insert(all.end(), frames.times.begin(), frames.times.end());
        if (qEnvironmentVariableIsSet("BENCH_FRAMES")) {
            QStringList t;
            for (double v : frames.times)
                t << QString::number(v, 'f', 1);
            // The flag is flipped after this line, so here it still names the change just made.
            qInfo("%s: %s", forth ? "forth" : "back", qPrintable(t.join(' ')));
        }
        forth = !forth;
    }
    frameCounters(state, all);
}

void BM_SignInToTwelveAgentsFrames(benchmark::State& state) {
    Flow flow;
    OnboardingPreviewAccess::setHarnesses(*flow.model, agents(), {"claude-code", "agent-2"});
    OnboardingPreviewAccess::setStep(*flow.model, Step::signIn);
    pageChanges(state, flow, [&](bool forth) {
        OnboardingPreviewAccess::setStep(*flow.model, forth ? Step::harnesses : Step::signIn);
    });
}

// The step is set once; both directions change just whether the key is being asked for.
void BM_TwelveAgentsToKeyQuestionFrames(benchmark::State& state) {
    Flow flow;
    OnboardingPreviewAccess::setHarnesses(*flow.model, agents(),
                                          {"claude-code", "agent-1", "agent-2", "agent-11"});
    OnboardingPreviewAccess::setStep(*flow.model, Step::harnesses);
    pageChanges(state, flow, [&](bool forth) {
        if (forth)
            OnboardingPreviewAccess::setAskingKey(*flow.model, {});
        else
            flow.model->agents().setAskingKey(false);
    });
}

// The iteration counts are fixed, so the library does not rerun a function to find one, and the
// percentiles rest on a known number of samples.
BENCHMARK(BM_ShowToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StepChangeFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);
BENCHMARK(BM_SignInToTwelveAgentsFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);
BENCHMARK(BM_TwelveAgentsToKeyQuestionFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

} // namespace

int main(int argc, char** argv) {
    // Declared before the application so that it outlives it. The screen setup must also come
    // before the application, whose constructor loads the platform plugin.
    QTemporaryFile screens;
    offscreenAtDesktopSize(screens);
    QGuiApplication app(argc, argv);
    Fonts::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The agent step's progress page in the onboarding window, frame after frame, on the software
// renderer offscreen, as the onboarding preview shows it while a setup runs (Claude Code
// configured, Codex connecting), with the route clock moved by one sixtieth of a second for each
// frame over the illustration's whole loop of 20 s; beside its floor, a window of the same size
// fading a picture of the route field's size drawn the same way. Each iteration is one frame
// drawn; its time is the process's processor time over it (every thread). No X server runs, so
// the figure holds still from run to run; under `valgrind --tool=callgrind` (one arg through
// `--benchmark_filter`) its instructions tell a change of a few percent apart. Arg 0 the floor,
// 1 the page.
#include "../support/ClockedFrames.h"
#include "../support/FadingPicture.h"
#include "../support/SoftwareBenchMain.h"
#include "companion/Companion.h"
#include "companion/PreviewFixture.h"
#include "graphics/RouteClock.h"
#include "graphics/RouteFrame.h"
#include "graphics/RouteSchedule.h"
#include "menu/panel/MenuPanelModel.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/OnboardingPreviewAccess.h"
#include "onboarding/window/OnboardingWindow.h"
#include "resources/Fonts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQuickView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using Access = OnboardingPreviewAccess;

Harness agent(const QString& id, const QString& name) {
    Harness h;
    h.harness = id;
    h.name = name;
    h.installed = true;
    return h;
}

// The onboarding flow on the preview companion, running no CLI, in the progress page's state.
struct Page {
    std::shared_ptr<Companion> preview =
        std::make_shared<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
    MenuPanelModel panel{*preview};
    std::unique_ptr<OnboardingModel> model;
    std::unique_ptr<OnboardingWindow> window;

    Page() {
        OnboardingServices services;
        services.locate = [](const std::optional<QString>&) {
            return std::optional<ResolvedCLI>();
        };
        model = std::make_unique<OnboardingModel>(LaunchOptions(), preview, false, services);
        Access::setInstall(*model, OnboardingInstall::State::ready());
        Access::setStep(*model, Onboarding::Step::harnesses);
        Access::setHarnesses(*model,
                             {agent("claude-code", "Claude Code"), agent("codex", "Codex"),
                              agent("opencode", "OpenCode")},
                             {"claude-code", "codex"});
        Access::setSetup(*model, {OnboardingSetup::Case::running, {}}, true);
        Access::setProgress(*model, {"claude-code", "codex"}, {"claude-code"});
        window = std::make_unique<OnboardingWindow>(
            *model, false,
            OnboardingCanvasModel::MenuPreview{
                QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuPreview.qml")),
                &panel});
    }
    ~Page() {
        window.reset();
        model.reset();
    }
};

void Frames(benchmark::State& state) {
    Fonts::install();
    RouteSchedule::begin(0);
    double now = 0.5;
    RouteClock::Override clock([&now] { return now; });
    const bool shown = state.range(0) == 1;
    Page page;
    std::unique_ptr<QQuickView> floor;
    QQuickWindow* window = nullptr;
    const QSize size = page.window->targetSize().toSize();
    if (shown) {
        page.window->resize(size);
        page.window->show();
        window = page.window.get();
    } else {
        floor = std::make_unique<QQuickView>();
        floor->resize(size);
        floor->setColor(Qt::black);
        floor->setSource(QUrl(QStringLiteral("data:text/plain,import QtQuick; ") +
                              fadingPicture(QStringLiteral("y: 200; width: 940; height: 220"))));
        floor->show();
        window = floor.get();
    }
    QElapsedTimer waited;
    waited.start();
    while (!window->isExposed()) {
        if (waited.hasExpired(10000)) {
            state.SkipWithError("the window never showed");
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    const auto ready = [&] {
        return !shown || RouteFrame::shared().now() == now;
    };
    // The first frames, the page's entrance and the first line drawing in.
    for (int i = 0; i < 120; ++i) {
        now += 1.0 / 60;
        ClockedFrames::next(*window, ready);
    }
    for (auto _ : state) {
        const double before = ClockedFrames::processorSeconds();
        now += 1.0 / 60;
        if (!ClockedFrames::next(*window, ready)) {
            state.SkipWithError("no frame drawn");
            return;
        }
        state.SetIterationTime(ClockedFrames::processorSeconds() - before);
    }
    state.SetLabel(shown ? "progress page" : "floor fading");
}
BENCHMARK(Frames)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return softwareBenchMain(argc, argv);
}

// The agent step's progress page in the onboarding window, frame after frame, on the software
// renderer offscreen, as the onboarding preview shows it while a setup runs (Claude Code
// configured, Codex connecting), with the route clock moved by one sixtieth of a second for each
// frame over the illustration's whole loop of 20 s; beside its floor, a window of the same size
// fading a picture of the route field's size drawn the same way. Each iteration is one frame
// drawn; its time is the process's processor time over it (every thread). No X server runs, so
// the figure holds still from run to run; under `valgrind --tool=callgrind` (one arg through
// `--benchmark_filter`) its instructions tell a change of a few percent apart. Arg 0 the floor,
// 1 the page, 2 a second floor: the page's words, rows, chip and cards laid out plainly where the
// page has them, the chip's and cards' yellow outlines fading in and out on every frame as the
// page's glow does, so that the renderer draws the same words under them again each frame, and a
// strip as large as what the packets light again on a frame fading too (about the page's dirty
// area a frame, 38,000 pixels at 1x).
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

// The second floor's window: the page's words in plain items, the glowing outlines animated.
const char* const cardsFloor = R"(import QtQuick
Rectangle {
    color: 'black'
    component Words: Text { color: '#f5f5f5'; font.family: 'Inter'; font.pixelSize: 13 }
    component Glow: Rectangle {
        anchors.fill: parent; color: 'transparent'; radius: parent.radius
        border.width: 1; border.color: '#deef1e'
        SequentialAnimation on opacity { loops: Animation.Infinite
            NumberAnimation { from: 0.1; to: 1; duration: 400 }
            NumberAnimation { from: 1; to: 0.1; duration: 400 } }
    }
    component Card: Rectangle {
        property string model; property string detail; property string reading
        width: 240; height: 36; radius: 9; color: '#111111'
        border.width: 1; border.color: '#242424'
        Words { x: 12; anchors.verticalCenter: parent.verticalCenter; text: parent.model
                font.pixelSize: 12; font.weight: Font.Medium; opacity: 0.45 }
        Words { x: 64; anchors.verticalCenter: parent.verticalCenter; text: parent.detail
                font.pixelSize: 12; font.weight: Font.Medium; color: '#737373' }
        Words { anchors.right: parent.right; anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter; text: parent.reading
                font.pixelSize: 11; font.weight: Font.Medium; color: '#737373' }
        Glow {}
    }
    component Agent: Item {
        property string name; property string status
        width: 200; height: 44
        Rectangle { width: 32; height: 32; radius: 8; color: '#d97757'
                    anchors.verticalCenter: parent.verticalCenter }
        Column { x: 42; anchors.verticalCenter: parent.verticalCenter; spacing: 2
            Words { text: parent.parent.name; font.weight: Font.Medium }
            Words { text: parent.parent.status; font.pixelSize: 11; color: '#737373' } }
    }
    Words { y: 78; anchors.horizontalCenter: parent.horizontalCenter
            text: 'Connecting your agents'; font.pixelSize: 28; font.weight: Font.Medium }
    Words { y: 120; anchors.horizontalCenter: parent.horizontalCenter
            text: 'Your agents will run through Corvane.'; font.pixelSize: 14; color: '#a3a3a3' }
    Agent { x: 40; y: 241; name: 'Claude Code'; status: 'Configured' }
    Agent { x: 40; y: 293; name: 'Codex'; status: 'Connecting…' }
    Rectangle {
        x: 365; y: 260; width: 210; height: 58; radius: 10; color: '#111111'
        border.width: 1; border.color: '#242424'
        Column { x: 33; anchors.verticalCenter: parent.verticalCenter; spacing: 3
            Words { text: 'Fallback models'; font.weight: Font.Medium; opacity: 0.92 }
            Words { text: 'Another model when one fails'; font.pixelSize: 11; color: '#737373' } }
        Glow {}
    }
    // As much of the field as its packets light again on a frame, in one plain picture.
    Rectangle {
        x: 250; y: 270; width: 230; height: 32; color: '#deef1e'
        SequentialAnimation on opacity { loops: Animation.Infinite
            NumberAnimation { from: 0.05; to: 0.3; duration: 500 }
            NumberAnimation { from: 0.3; to: 0.05; duration: 500 } }
    }
    Card { x: 660; y: 247; model: 'GLM 5.3'; detail: 'Provider A'; reading: '95 tok/s' }
    Card { x: 660; y: 295; model: 'GLM 5.3'; detail: 'Provider B'; reading: '87 tok/s' }
    Row { y: 440; anchors.horizontalCenter: parent.horizontalCenter; spacing: 24
        Column { width: 140
            Words { anchors.horizontalCenter: parent.horizontalCenter; text: '0'
                    font.pixelSize: 28; font.weight: Font.Medium; color: '#deef1e'; opacity: 0.3 }
            Words { anchors.horizontalCenter: parent.horizontalCenter; text: 'Failed requests'
                    font.pixelSize: 12; color: '#737373' } }
        Column { width: 140
            Words { anchors.horizontalCenter: parent.horizontalCenter; text: '90'
                    font.pixelSize: 28; font.weight: Font.Medium; color: '#deef1e'; opacity: 0.3 }
            Words { anchors.horizontalCenter: parent.horizontalCenter; text: 'Requests rescued'
                    font.pixelSize: 12; color: '#737373' } } }
})";

void Frames(benchmark::State& state) {
    Fonts::install();
    RouteSchedule::begin(0);
    double now = 0.5;
    RouteClock::Override clock([&now] { return now; });
    const bool shown = state.range(0) == 1;
    const bool cards = state.range(0) == 2;
    // The floors make no flow, whose objects would work beside their frames.
    std::unique_ptr<Page> page;
    std::unique_ptr<QQuickView> floor;
    QQuickWindow* window = nullptr;
    if (shown) {
        page = std::make_unique<Page>();
        page->window->resize(page->window->targetSize().toSize());
        page->window->show();
        window = page->window.get();
    } else {
        floor = std::make_unique<QQuickView>();
        // The onboarding window's size on the progress page.
        floor->resize(940, 568);
        floor->setColor(Qt::black);
        if (cards) {
            floor->setResizeMode(QQuickView::SizeRootObjectToView);
            floor->setSource(QUrl(QStringLiteral("data:text/plain,") +
                                  QString::fromUtf8(cardsFloor).toUtf8().toPercentEncoding()));
        } else {
            floor->setSource(
                QUrl(QStringLiteral("data:text/plain,import QtQuick; ") +
                     fadingPicture(QStringLiteral("y: 200; width: 940; height: 220"))));
        }
        floor->show();
        window = floor.get();
    }
    const auto ready = [&] {
        return !shown || RouteFrame::shared().now() == now;
    };
    // The first frames, the page's entrance and the first line drawing in.
    ClockedFrames::time(
        state, *window, now, 120, [] { return true; }, ready);
    state.counters["width"] = window->width();
    state.SetLabel(shown   ? "progress page"
                   : cards ? "floor of words under glowing outlines"
                           : "floor fading");
}
BENCHMARK(Frames)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(1200)->Unit(
    benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return softwareBenchMain(argc, argv);
}

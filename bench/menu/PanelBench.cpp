// The panel's speed on a real X display (run it under Xvfb or a desktop): the time from the
// status item's click to the panel's first frame on screen, and the frame time while the
// pointer moves over a full body, with the software renderer or GL (--backend=software|gl).
#include "companion/Companion.h"
#include "menu/panel/MenuPanelHost.h"
#include "menu/panel/MenuPanelModel.h"
#include "platform/Environment.h"
#include "platform/StatusItem.h"
#include "platform/StatusStrip.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QScreen>
#include <QTemporaryFile>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A body as full as the panel's grows: rows with glyphs, hover highlights, loading bars, a
// spinner and separators, over a few hundred points.
const char* fullBody = R"(
import QtQuick
import Corvane.Menu
import Corvane.UI
Item {
    id: root
    required property MenuSizing sizing
    anchors.fill: parent
    implicitWidth: 368
    implicitHeight: column.implicitHeight + 9 + 36
    MenuSurface {
        anchors.fill: parent
        surfaceHeight: root.sizing.surfaceHeight
        caretX: root.sizing.caretX
    }
    Column {
        id: column
        x: 40; y: 17; width: 288
        Repeater {
            model: 14
            Column {
                required property int index
                width: 288
                ActionRow {
                    width: 288
                    title: "Agent row " + index
                    subtitle: index % 3 === 0 ? "claude-sonnet-4-5 · $12.40 today" : ""
                    symbol: ["power", "gearshape", "person.crop.circle"][index % 3]
                    trailing: "$" + (index * 1.37).toFixed(2)
                    loading: index % 5 === 4
                    chevron: index % 2 === 0
                    wideHover: true
                }
                LoadingBar { visible: index % 4 === 1; width: 120; height: 7 }
                FullSeparator { visible: index % 4 === 3; bleed: 17 }
            }
        }
    }
}
)";

// Members are destroyed in reverse order, so the host goes first, before the item whose strip its
// anchor reads, the model it was given by pointer and the engine it loads with. The temporary file
// goes last. Keep that order when adding a member.
struct Panel {
    QTemporaryFile body;
    QQmlEngine engine;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<MenuPanelModel> model;
    std::unique_ptr<StatusItem> item;
    std::unique_ptr<MenuPanelHost> host;

    explicit Panel(bool full) {
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        model = std::make_unique<MenuPanelModel>(*companion);
        // The address names a socket that is not expected to exist, so the connection comes back
        // disconnected and the item runs without a bus. Clicks go straight to its strip window
        // instead.
        item = std::make_unique<StatusItem>(QDBusConnection::connectToBus(
            QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("bench")));
        item->setTitle({QStringLiteral("$20.60")});
        QUrl root(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuLayout.qml"));
        // The engine reads the body by file name, so the text has to be flushed to disk before the
        // host loads it. If the temporary file cannot be opened, the standard layout is used
        // instead.
        if (full && body.open()) {
            body.write(fullBody);
            body.flush();
            root = QUrl::fromLocalFile(body.fileName());
        }
        const QScreen* screen = QGuiApplication::primaryScreen();
        StatusStrip* strip = item->strip();
        host = std::make_unique<MenuPanelHost>(
            engine, QVariantMap{{"panel", QVariant::fromValue(model.get())}},
            MenuPanelHost::Model{},
            [=] {
                // Computed at each call, so the anchor follows the strip's current position; the
                // strip and screen pointers are captured by value.
                return StatusAnchor::from(strip->frameGeometry(),
                                          {{screen->geometry(), screen->availableGeometry()}});
            },
            root);
        QObject::connect(item.get(), &StatusItem::clicked, host.get(), &MenuPanelHost::toggle);
        waitFor([&] { return strip->isExposed(); });
    }

    // Polls by running the event loop until the condition holds or the time is up. A condition
    // that already holds returns at once without processing events, and the final check counts one
    // met during the last pass.
    template <typename Condition> static bool waitFor(Condition done, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return done();
    }

    // Sends the press and release directly to the strip at its centre, with no trip through the X
    // server. The resulting click toggles the host, so a panel that is already open would close.
    void clickStrip() {
        StatusStrip* strip = item->strip();
        const QPointF at(strip->width() / 2.0, StatusStrip::height / 2.0);
        const QPointF global = strip->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(strip, &press);
        QCoreApplication::sendEvent(strip, &release);
    }

    // Waits for the closing phase to end too, since a click during it would not start from a fully
    // closed panel. Gives up after waitFor's limit without reporting it.
    void close() {
        if (host->visible())
            host->closeMain();
        waitFor([&] { return !host->visible() && !host->closing(); });
    }
};

// Made on first use and kept across runs; gone before the application is.
std::unique_ptr<Panel> panels[2];

// Callers fetch the panel before their timed loop, which keeps the cost of building it out of the
// figures.
Panel& panel(bool full) {
    auto& p = panels[full ? 1 : 0];
    if (!p)
        p = std::make_unique<Panel>(full);
    return *p;
}

void ClickToFirstFrame(benchmark::State& state) {
    Panel& p = panel(state.range(0) != 0);
    for (auto _ : state) {
        p.close();
        bool framed = false;
        // Connected before the click so that the signal cannot be missed, and disconnected at the
        // end of the round because the lambda refers to this round's local flag. SkipWithError
        // does not leave the loop body, so the disconnect is still reached.
        const auto connection =
            QObject::connect(p.host.get(), &MenuPanelHost::shown, [&] { framed = true; });
        QElapsedTimer timer;
        timer.start();
        p.clickStrip();
        if (!Panel::waitFor([&] { return framed; }))
            state.SkipWithError("no frame reached the screen");
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        QObject::disconnect(connection);
    }
    p.close();
}

void FrameWhilePointerMoves(benchmark::State& state) {
    Panel& p = panel(state.range(0) != 0);
    p.close();
    p.clickStrip();
    Panel::waitFor([&] { return p.host->visible() && p.host->window().isExposed(); });
    QQuickWindow& window = p.host->window();
    int step = 0;
    double worst = 0;
    std::vector<double> times;
    for (auto _ : state) {
        bool framed = false;
        const auto connection =
            QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { framed = true; });
        // Down and up the rows, so every move changes which row is highlighted.
        const int rows = int(window.height()) - 60;
        // The height wraps round: with a window 400 high, rows is 340 and y runs 20, 33, 46 up to
        // 358, then returns to 31. The lower bound of 1 keeps the remainder valid for windows of
        // 60 or less.
        const QPointF at(150, 20 + (step * 13) % std::max(rows, 1));
        ++step;
        QElapsedTimer timer;
        timer.start();
        QMouseEvent move(QEvent::MouseMove, at, at, window.mapToGlobal(at), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &move);
        // Asks for a frame even when the move changed nothing visible; otherwise the wait below
        // could run to its limit.
        window.update();
        if (!Panel::waitFor([&] { return framed; }))
            state.SkipWithError("no frame");
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        worst = std::max(worst, seconds);
        times.push_back(seconds);
        state.SetIterationTime(seconds);
        QObject::disconnect(connection);
    }
    state.counters["worst_ms"] = worst * 1000;
    std::sort(times.begin(), times.end());
    // With 300 sorted times the index is 285, the 286th smallest. The division rounds down, so the
    // index stays below the size for any non-empty list.
    if (!times.empty())
        state.counters["p95_ms"] = times[times.size() * 95 / 100] * 1000;
    p.close();
}

} // namespace

// Manual time counts just what SetIterationTime reports, leaving out the closing between rounds.
BENCHMARK(ClickToFirstFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("full")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK(FrameWhilePointerMoves)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("full")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

int main(int argc, char** argv) {
    // --backend=software (the default) or --backend=gl, before Qt reads its settings.
    bool gl = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--backend=gl") == 0) {
            gl = true;
            // Takes the flag out before the benchmark library parses the arguments. The count
            // includes the terminating null: with argc 3 and i 1, two pointers move, argv[2] and
            // the null.
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * (argc - i));
            --argc;
            break;
        } else if (std::strcmp(argv[i], "--backend=software") == 0) {
            std::memmove(argv + i, argv + i + 1, sizeof(char*) * (argc - i));
            --argc;
            break;
        }
    EnvironmentLock::set("QT_QPA_PLATFORM", "xcb");
    // The basic loop renders on the GUI thread, so frameSwapped arrives there and the plain bool
    // flags need no synchronisation.
    EnvironmentLock::set("QSG_RENDER_LOOP", "basic");
    if (gl)
        EnvironmentLock::set("QSG_RHI_BACKEND", "opengl");
    else
        EnvironmentLock::set("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("renderer", gl ? "gl" : "software");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Globals are destroyed after main returns, when the application object is already gone, so
    // the windows and engines are released here.
    for (auto& p : panels)
        p.reset();
    return 0;
}

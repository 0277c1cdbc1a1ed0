#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <functional>

// The frame benchmarks' clock and step: the process's processor time (every thread), and the
// event loop run until a window has shown a frame that `ready` accepts.
namespace ClockedFrames {

inline double processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// False when no such frame came within ten seconds.
inline bool next(QQuickWindow& window, const std::function<bool()>& ready) {
    QEventLoop loop;
    bool shown = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (ready()) {
            shown = true;
            loop.quit();
        }
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return shown;
}

// Waits until the window has shown and `placed` holds, draws `warmUp` frames, then times each of
// the state's iterations as one frame: `now`, the route clock's moment, moves on a sixtieth of a
// second and the frame's time is the processor time it took.
inline void time(benchmark::State& state, QQuickWindow& window, double& now, int warmUp,
                 const std::function<bool()>& placed, const std::function<bool()>& ready) {
    QElapsedTimer waited;
    waited.start();
    while (!window.isExposed() || !placed()) {
        if (waited.hasExpired(10000)) {
            state.SkipWithError("the window never showed");
            return;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    for (int i = 0; i < warmUp; ++i) {
        now += 1.0 / 60;
        next(window, ready);
    }
    for (auto _ : state) {
        const double before = processorSeconds();
        now += 1.0 / 60;
        if (!next(window, ready)) {
            state.SkipWithError("no frame drawn");
            return;
        }
        state.SetIterationTime(processorSeconds() - before);
    }
}

} // namespace ClockedFrames

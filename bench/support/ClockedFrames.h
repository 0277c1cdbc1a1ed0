#pragma once

#include <QEventLoop>
#include <QObject>
#include <QQuickWindow>
#include <QTimer>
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

} // namespace ClockedFrames

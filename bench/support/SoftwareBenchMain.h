#pragma once

#include "platform/Environment.h"

#include <QGuiApplication>
#include <QTemporaryFile>
#include <benchmark/benchmark.h>

// Qt's offscreen screen is 800 by 600 points, and windows keep inside the screen, so a window
// wider than that would be drawn cut; the benchmarks draw on a desktop's screen instead. Where
// the environment names the plain offscreen platform or none, it becomes offscreen on a
// 1920 by 1080 screen; the file it reads must outlive the application.
inline void offscreenAtDesktopSize(QTemporaryFile& config) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen")
        return;
    if (!config.open())
        return;
    config.write(R"({"screens":[{"name":"Bench","x":0,"y":0,"width":1920,"height":1080,)"
                 R"("logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})");
    config.flush();
    EnvironmentLock::set("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toUtf8());
}

// The main of a benchmark that draws offscreen on Qt Quick's software renderer, unless the
// environment names another platform or renderer.
inline int softwareBenchMain(int argc, char** argv) {
    QTemporaryFile screens;
    offscreenAtDesktopSize(screens);
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        EnvironmentLock::set("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

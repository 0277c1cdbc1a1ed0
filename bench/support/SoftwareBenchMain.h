#pragma once

#include "platform/Environment.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

// The main of a benchmark that draws offscreen on Qt Quick's software renderer, unless the
// environment names another platform or renderer.
inline int softwareBenchMain(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        EnvironmentLock::set("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        EnvironmentLock::set("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

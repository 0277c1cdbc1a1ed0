#pragma once

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>

// The main of a benchmark that draws offscreen on Qt Quick's software renderer, unless the
// environment names another platform or renderer.
inline int softwareBenchMain(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_QUICK_BACKEND", "software", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#pragma once

// What the benchmarks of this folder share: a model that records nothing, reaches no CLI and
// scans no sessions, and the program's main.
#include "companion/Companion.h"
#include "platform/Environment.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

// A model with its state in `state`, no CLI, no sessions and no sleep watch.
inline std::unique_ptr<Companion> quietCompanion(const QTemporaryDir& state) {
    EnvironmentLock::set("PELM_CORVANE_STATE_DIR", QFile::encodeName(state.path()));
    CompanionServices services;
    services.telemetry = &CompanionTelemetry::silent();
    services.watchSleep = false;
    services.locate = [](const std::optional<QString>&) {
        return std::nullopt;
    };
    services.scanSessions = [](const QString&, const Environment&) {
        return std::vector<AgentSession>{};
    };
    return std::make_unique<Companion>(LaunchOptions{}, services);
}

// The benchmark program's body, under a QCoreApplication.
inline int runBenchmarks(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

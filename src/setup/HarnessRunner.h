#pragma once

#include "cli/CLIRun.h"
#include "platform/Environment.h"
#include "policy/PolicySnapshot.h"
#include "setup/HarnessSetup.h"

#include <QByteArray>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <qcorotask.h>
#include <set>

class CLIGate;
class CLIWorker;

// The run operation of the harness actions: CLIRun's runs under the expected policy. Every run
// gets a worker of its own, so runs may overlap and cancel() ends each of them (and every later
// one).
class HarnessRunner : public std::enable_shared_from_this<HarnessRunner> {
public:
    using Locate = CLIRun::Locate;
    using Expected = std::function<std::optional<PolicySnapshot>()>;

    struct Settings {
        Locate locate;     // throws CLIError::missing when there is no CLI
        Expected expected; // read on the calling thread before each run; none: no snapshot
        std::chrono::milliseconds timeout{std::chrono::seconds(120)};
        // After each successful run, with its arguments (the CLI problem it may clear).
        std::function<void(const QStringList& arguments)> succeeded;
        // When set, each run holds a slot of it from after the policy checks to its end.
        CLIGate* gate = nullptr;
    };

    static std::shared_ptr<HarnessRunner> make(Settings settings);

    QCoro::Task<QByteArray> run(QStringList arguments, Environment environment,
                                std::optional<std::chrono::milliseconds> timeout = std::nullopt,
                                bool interactive = false,
                                std::function<void(const QString&)> onStandardError = {});
    // The run operation bound to this runner.
    HarnessSetup::Run operation();

    void cancel();
    bool isCancelled() const;

private:
    explicit HarnessRunner(Settings settings) : settings_(std::move(settings)) {}

    Settings settings_;
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    std::set<std::shared_ptr<CLIWorker>> live_;
};

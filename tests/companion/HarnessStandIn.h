#pragma once

#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Harness.h"
#include "cli/ResolvedCLI.h"
#include "cli/Wire.h"
#include "platform/Json.h"
#include "support/QtPrinters.h"
#include "support/StandInLog.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <exception>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

// The stand-in CLI as the harness engine's child process, and its invocation log.
namespace HarnessStandIn {

inline ResolvedCLI cli() {
    ResolvedCLI cli;
    cli.path = TestEnvironment::pelm();
    cli.searchPath = "/usr/bin:/bin";
    return cli;
}

inline QString stateFolder() {
    return qEnvironmentVariable("XDG_STATE_HOME") + "/pelm-standin";
}

inline QByteArray logBytes() {
    return StandInLog::bytes(stateFolder());
}

inline void scenario(const char* json) {
    TestEnvironment::setEnv("PELM_STANDIN_SCENARIO", std::string(json));
}

// Runs a test made itself (to set the scene or look at it), left out of invocations().
inline std::set<qint64>& ownRuns() {
    static std::set<qint64> pids;
    return pids;
}

// One run as the log tells it.
struct Invocation {
    QStringList words; // after the common prefix
    bool keyPresent = false;
    QString keyLastFour;
    QDateTime started;
    QDateTime finished;
    int status = -1;
    QString command() const { return words.mid(0, 2).join(' '); }
};

inline std::vector<Invocation> invocations() {
    std::vector<Invocation> runs;
    std::map<qint64, std::size_t> byPid;
    for (const Json& entry : StandInLog::records(stateFolder())) {
        const Json* event = entry.find("event");
        const Json* pid = entry.find("pid");
        if (!event || !pid || ownRuns().count(pid->toInteger()))
            continue;
        const QDateTime at =
            QDateTime::fromString(entry.find("time")->toQString(), Qt::ISODateWithMs);
        if (event->toString() == "start") {
            Invocation run;
            bool afterPrefix = false;
            for (const Json& word : entry.find("argv")->toArray()) {
                if (afterPrefix)
                    run.words.append(word.toQString());
                else if (word.toString() == "corvane")
                    afterPrefix = true;
            }
            const Json* env = entry.find("env");
            run.keyPresent = env->find("configure_key_present")->toBool();
            if (const Json* last = env->find("configure_key_last_four"); last && !last->isNull())
                run.keyLastFour = last->toQString();
            run.started = at;
            byPid[pid->toInteger()] = runs.size();
            runs.push_back(run);
        } else if (event->toString() == "finish" && byPid.count(pid->toInteger())) {
            Invocation& run = runs[byPid[pid->toInteger()]];
            run.finished = at;
            run.status = int(entry.find("status")->toInteger());
        }
    }
    return runs;
}

// Marks the latest run as the test's own.
inline void ownLastRun() {
    qint64 last = -1;
    for (const Json& entry : StandInLog::records(stateFolder()))
        if (entry.find("event") && entry.find("event")->toString() == "start")
            last = entry.find("pid")->toInteger();
    ownRuns().insert(last);
}

// The agents as the stand-in lists them now, read by a run of the test's own.
inline std::vector<Harness> listed() {
    CLIWorker worker;
    const QByteArray out = worker.run(cli(), Command::configureList);
    ownLastRun();
    return Wire::decode<std::vector<Harness>>(out.toStdString());
}

// Changes the stand-in's state by a run of the test's own.
inline void runCLI(const QStringList& command) {
    CLIWorker worker;
    worker.run(cli(), command);
    ownLastRun();
}

inline const Harness& rowOf(const std::vector<Harness>& rows, const QString& id) {
    for (const Harness& row : rows)
        if (row.harness == id)
            return row;
    static Harness none;
    return none;
}

inline QStringList commands() {
    QStringList out;
    for (const Invocation& run : invocations())
        out.append(run.words.join(' '));
    return out;
}

// The most runs that were under way at one moment.
inline int mostOverlapping(const std::vector<Invocation>& runs) {
    int most = 0;
    for (const Invocation& a : runs) {
        int during = 0;
        for (const Invocation& b : runs)
            if (b.started <= a.started && b.finished > a.started)
                ++during;
        most = std::max(most, during);
    }
    return most;
}

// Runs a task to its end and rethrows what it threw (waiting on a task that throws after it was
// suspended would otherwise never return).
template <typename T> T run(QCoro::Task<T>&& task) {
    using Caught = std::pair<std::optional<T>, std::exception_ptr>;
    auto caught = [](QCoro::Task<T> inner) -> QCoro::Task<Caught> {
        try {
            co_return Caught{co_await inner, nullptr};
        } catch (...) {
            co_return Caught{std::nullopt, std::current_exception()};
        }
    }(std::move(task));
    Caught result = QCoro::waitFor(std::move(caught));
    if (result.second)
        std::rethrow_exception(result.second);
    return std::move(*result.first);
}

inline void run(QCoro::Task<void>&& task) {
    struct Caught {
        std::exception_ptr error;
    };
    auto caught = [](QCoro::Task<void> inner) -> QCoro::Task<Caught> {
        try {
            co_await inner;
            co_return Caught{};
        } catch (...) {
            co_return Caught{std::current_exception()};
        }
    }(std::move(task));
    const Caught result = QCoro::waitFor(std::move(caught));
    if (result.error)
        std::rethrow_exception(result.error);
}

} // namespace HarnessStandIn

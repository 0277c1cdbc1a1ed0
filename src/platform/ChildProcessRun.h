#pragma once

#include "platform/ByteTail.h"
#include "platform/ChildProcess.h"
#include "platform/ChildSpawn.h"
#include "platform/LineSplitter.h"
#include "platform/ProcessTree.h"

#include <chrono>
#include <exception>
#include <optional>

// One launched child from its spawn to its reap: its pipes, its deadlines and the result as it
// takes shape. Lives on the running thread only.
struct ChildProcess::Run {
    Run(ChildProcess& owner, Result& result)
        : owner(owner), spec(owner.spec_), result(result),
          lines(
              [this](const QByteArray& line) {
                  if (!callbackError)
                      this->spec.onStdoutLine(line);
              },
              spec.lineCap),
          outputCap(spec.outputCap    ? *spec.outputCap
                    : spec.keepOutput ? defaultOutputCap
                                      : std::numeric_limits<qsizetype>::max()),
          errorCap(std::max<qsizetype>(spec.errorCap, 0)), errorTail(errorCap) {}

    // Starts the child; false when it did not start (cancelled first, or a launch error).
    bool launch();
    // Watches the child until it has exited and its pipes are closed, then reaps it.
    void watch();

    // A launch that failed, with the system's error text.
    static void failed(Result& result, int error, const QString& what);

    ChildProcess& owner;
    const Spec& spec;
    Result& result;
    std::exception_ptr callbackError;

private:
    using SteadyClock = std::chrono::steady_clock;

    bool failLaunch(int error, const QString& what);
    template <typename F> void guarded(F&& deliver);
    void checkStops(SteadyClock::time_point now);
    void terminateTree();
    bool waitForEvents(SteadyClock::time_point now);
    void drain(ChildSpawn::Fd& fd, bool isStdout);
    void feedInput();
    void checkExit();
    void tooLong();
    bool split(const char* data, qsizetype size);

    ChildSpawn::Pipes pipes;
    pid_t pid = 0;
    ChildSpawn::Fd pidFd;
    LineSplitter lines;
    qsizetype lineSoFar = 0;   // bytes of the current stdout line, also while skipped
    bool skippingLine = false; // the current line passed the soft limit
    const qsizetype outputCap;
    qsizetype outputSeen = 0;
    // stderr never ends the run: its first bytes up to the cap go to onStderr, its last ones
    // are kept.
    const qsizetype errorCap;
    qsizetype errorSeen = 0;
    ByteTail errorTail;
    std::optional<SteadyClock::time_point> deadline;
    SteadyClock::time_point nextWatch{};
    bool watching = false;
    bool exited = false;
    bool terminating = false;
    bool groupKilled = false;
    SteadyClock::time_point terminatedAt{};
    SteadyClock::time_point pipeDeadline{};
    std::chrono::milliseconds grace = ProcessTree::defaultGrace();
};

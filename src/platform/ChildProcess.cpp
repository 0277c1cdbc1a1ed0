#include "platform/ChildProcess.h"

#include "platform/Blocking.h"
#include "platform/ByteTail.h"
#include "platform/ChildSpawn.h"
#include "platform/LineSplitter.h"
#include "platform/LiveChildren.h"
#include "platform/ProcessTree.h"
#include "platform/SystemError.h"

#include <QProcess>
#include <QPromise>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using ChildSpawn::CommandLine;
using ChildSpawn::Fd;
using ChildSpawn::Pipes;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t readChunk = 64 * 1024;

// Writing to a child whose stdin has closed must fail with EPIPE, not kill the application.
// Children get the default disposition back at spawn.
void ignoreBrokenPipes() {
    static const bool done = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

void setNonBlocking(int fd) {
    if (fd >= 0)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

int openPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

void failedLaunch(ChildProcess::Result& result, int error, const QString& what) {
    result.launchErrorNumber = error;
    result.launchError = QStringLiteral("Couldn't start %1: %2").arg(what, systemErrorText(error));
}

} // namespace

ChildProcess::ChildProcess(Spec spec) : spec_(std::move(spec)) {
    if (!spec_.environment)
        spec_.environment = currentEnvironment();
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void ChildProcess::wake() {
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0)
        (void)!::write(wakeFd_, &one, sizeof one);
}

void ChildProcess::cancel() {
    {
        std::lock_guard lock(mutex_);
        cancelled_ = true;
    }
    wake(); // the running thread terminates the tree: only it knows when the child is reaped
}

bool ChildProcess::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

pid_t ChildProcess::pid() const {
    std::lock_guard lock(mutex_);
    return pid_;
}

bool ChildProcess::write(const QByteArray& bytes) {
    {
        std::lock_guard lock(mutex_);
        if (spec_.input != Input::Pipe || inputClosed_ || finished_)
            return false;
        pendingInput_.append(bytes);
    }
    wake();
    return true;
}

void ChildProcess::closeInput() {
    {
        std::lock_guard lock(mutex_);
        inputClosed_ = true;
    }
    wake();
}

void ChildProcess::setLineLimit(std::optional<qsizetype> limit) {
    std::lock_guard lock(mutex_);
    lineLimit_ = limit;
}

Environment ChildProcess::currentEnvironment() {
    Environment environment;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* text = *entry;
        const char* equals = std::strchr(text, '=');
        if (!equals || equals == text)
            continue;
        environment[QString::fromLocal8Bit(text, equals - text)] =
            QString::fromLocal8Bit(equals + 1);
    }
    return environment;
}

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

    ChildProcess& owner;
    const Spec& spec;
    Result& result;
    std::exception_ptr callbackError;

private:
    bool failLaunch(int error, const QString& what);
    template <typename F> void guarded(F&& deliver);
    void checkStops(SteadyClock::time_point now);
    void terminateTree();
    bool waitForEvents(SteadyClock::time_point now);
    void drain(Fd& fd, bool isStdout);
    void feedInput();
    void checkExit();
    void tooLong();
    bool split(const char* data, qsizetype size);

    Pipes pipes;
    pid_t pid = 0;
    Fd pidFd;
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

bool ChildProcess::Run::failLaunch(int error, const QString& what) {
    failedLaunch(result, error, what);
    return false;
}

template <typename F> void ChildProcess::Run::guarded(F&& deliver) {
    if (callbackError)
        return;
    try {
        deliver();
    } catch (...) {
        callbackError = std::current_exception();
    }
}

bool ChildProcess::Run::launch() {
    if (owner.isCancelled()) {
        result.cancelled = true;
        return false;
    }
    ignoreBrokenPipes();
    const Environment environment = ChildSpawn::environmentOf(spec);
    const std::optional<std::string> path = ChildSpawn::resolveProgram(spec.program, environment);
    if (!path)
        return failLaunch(ENOENT, spec.program);
    CommandLine line = CommandLine::of(spec, environment);
    bool nullDevice = false;
    if (const int error = pipes.open(spec, &nullDevice))
        return failLaunch(error, nullDevice ? QStringLiteral("/dev/null") : spec.program);

    int spawnError = 0;
    {
        // The cancel check and the launch are one step: a cancel() either comes first and nothing
        // starts, or it finds the child.
        std::lock_guard lock(owner.mutex_);
        if (owner.cancelled_) {
            result.cancelled = true;
            return false;
        }
        spawnError = ChildSpawn::spawn(*path, line, pipes, spec.workingDirectory, &pid);
        if (spawnError == 0)
            owner.pid_ = pid;
    }
    pipes.closeChildEnds();
    if (spawnError != 0)
        return failLaunch(spawnError, spec.program);
    result.launched = true;

    const auto launchedAt = SteadyClock::now();
    if (spec.timeout)
        deadline = launchedAt + *spec.timeout;
    watching = bool(spec.onWatch) && spec.watchInterval.count() > 0;
    nextWatch = launchedAt + spec.watchInterval;
    pidFd.reset(openPidFd(pid));
    setNonBlocking(pipes.outRead.get());
    setNonBlocking(pipes.errRead.get());
    setNonBlocking(pipes.inWrite.get());
    return true;
}

void ChildProcess::Run::watch() {
    for (;;) {
        feedInput();
        const auto now = SteadyClock::now();
        checkStops(now);
        if (terminating && !groupKilled && now >= terminatedAt + grace) {
            groupKilled = true;
            ::kill(-pid, SIGKILL);
        }
        const bool pipesOpen = pipes.outRead.open() || pipes.errRead.open();
        if (exited && !pipesOpen)
            break;
        if (exited && now >= pipeDeadline) {
            // Something the child left behind holds a pipe: stop it and stop listening.
            drain(pipes.outRead, true);
            drain(pipes.errRead, false);
            terminateTree();
            break;
        }
        if (!waitForEvents(now)) {
            // Cannot happen with valid descriptors; never leave the reap below waiting forever.
            ::kill(-pid, SIGKILL);
            break;
        }
        if (!exited)
            checkExit();
    }
    pipes.outRead.reset();
    pipes.errRead.reset();
    pipes.inWrite.reset();
    result.stderrBytes = errorTail.take();
    if (spec.onStdoutLine && !result.outputTooLong)
        guarded([&] { lines.finish(); });
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Cancel, a callback that threw, the time-out and the watch each stop the tree once.
void ChildProcess::Run::checkStops(SteadyClock::time_point now) {
    if (callbackError || owner.isCancelled()) {
        if (!terminating && !callbackError)
            result.cancelled = true;
        terminateTree();
    }
    if (deadline && now >= *deadline && !terminating) {
        result.timedOut = true;
        terminateTree();
    }
    if (watching && !result.stoppedByWatch && now >= nextWatch) {
        bool keep = true;
        guarded([&] { keep = spec.onWatch(); });
        while (nextWatch <= now)
            nextWatch += spec.watchInterval;
        if (!keep) {
            result.stoppedByWatch = true;
            terminateTree();
        }
    }
}

void ChildProcess::Run::terminateTree() {
    if (terminating)
        return;
    terminating = true;
    terminatedAt = SteadyClock::now();
    ProcessTree::terminate(pid, grace);
    // Until the child is reaped its id cannot be reused, so its group is still ours: this
    // reaches members that the listing missed (started after it, or re-parented away).
    ::kill(-pid, SIGTERM);
}

// Sleeps until a pipe, the child's exit, a cancel or write, or the next deadline; false when
// polling itself failed.
bool ChildProcess::Run::waitForEvents(SteadyClock::time_point now) {
    std::vector<pollfd> watched;
    const auto add = [&](int fd, short events) {
        if (fd >= 0)
            watched.push_back(pollfd{fd, events, 0});
    };
    add(pipes.outRead.get(), POLLIN);
    add(pipes.errRead.get(), POLLIN);
    {
        std::lock_guard lock(owner.mutex_);
        if (!owner.pendingInput_.isEmpty())
            add(pipes.inWrite.get(), POLLOUT);
    }
    add(pidFd.get(), POLLIN);
    add(owner.wakeFd_, POLLIN);

    auto wakeAt = SteadyClock::time_point::max();
    if (deadline && !terminating)
        wakeAt = std::min(wakeAt, *deadline);
    if (terminating && !groupKilled)
        wakeAt = std::min(wakeAt, terminatedAt + grace);
    if (exited)
        wakeAt = std::min(wakeAt, pipeDeadline);
    if (watching && !result.stoppedByWatch)
        wakeAt = std::min(wakeAt, nextWatch);
    if (!exited && !pidFd.open())
        wakeAt = std::min(wakeAt, now + std::chrono::milliseconds(20));
    int timeoutMs = -1;
    if (wakeAt != SteadyClock::time_point::max()) {
        auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
        timeoutMs = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    }
    const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
    if (ready < 0)
        return errno == EINTR;

    for (const pollfd& entry : watched) {
        if (!entry.revents)
            continue;
        if (entry.fd == pipes.outRead.get())
            drain(pipes.outRead, true);
        else if (entry.fd == pipes.errRead.get())
            drain(pipes.errRead, false);
        else if (entry.fd == owner.wakeFd_) {
            std::uint64_t count;
            (void)!::read(owner.wakeFd_, &count, sizeof count);
        }
    }
    return true;
}

void ChildProcess::Run::drain(Fd& fd, bool isStdout) {
    char buffer[readChunk];
    for (int round = 0; round < 16 && fd.open(); ++round) {
        ssize_t size = ::read(fd.get(), buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 && errno == EAGAIN)
            return;
        if (size <= 0) {
            fd.reset();
            return;
        }
        if (!isStdout) {
            if (spec.keepOutput)
                errorTail.append(buffer, size);
            const qsizetype within = std::clamp<qsizetype>(errorCap - errorSeen, 0, size);
            errorSeen += size;
            if (spec.onStderr && within > 0)
                guarded([&] { spec.onStderr(QByteArray(buffer, within)); });
            continue;
        }
        if (result.outputTooLong)
            continue; // read on to the end, kept nowhere
        outputSeen += size;
        if (outputSeen > outputCap) {
            tooLong();
            continue;
        }
        if (spec.keepOutput)
            result.stdoutBytes.append(buffer, size);
        if (spec.onStdoutLine) {
            bool within = true;
            guarded([&] { within = split(buffer, size); });
            if (!within)
                tooLong();
        }
    }
}

// Hands a chunk to the splitter line by line, so that a line past the soft limit is dropped
// before it is held whole.
bool ChildProcess::Run::split(const char* data, qsizetype size) {
    std::optional<qsizetype> limit;
    {
        std::lock_guard lock(owner.mutex_);
        limit = owner.lineLimit_;
    }
    while (size > 0) {
        const void* found = std::memchr(data, '\n', size);
        const qsizetype piece = found ? static_cast<const char*>(found) - data + 1 : size;
        const qsizetype body = found ? piece - 1 : piece;
        if (!skippingLine && limit && lineSoFar + body > *limit) {
            lines.dropPending();
            skippingLine = true;
            if (spec.onLongLine)
                spec.onLongLine();
        }
        if (skippingLine) {
            skippingLine = !found;
        } else {
            result.longestHeldLine = std::max(result.longestHeldLine, lineSoFar + body);
            if (!lines.append(data, piece))
                return false;
        }
        lineSoFar = found ? 0 : lineSoFar + body;
        data += piece;
        size -= piece;
    }
    return true;
}

void ChildProcess::Run::tooLong() {
    result.outputTooLong = true;
    result.stdoutBytes = QByteArray();
    terminateTree();
}

void ChildProcess::Run::feedInput() {
    std::lock_guard lock(owner.mutex_);
    Fd& input = pipes.inWrite;
    while (input.open() && !owner.pendingInput_.isEmpty()) {
        ssize_t size =
            ::write(input.get(), owner.pendingInput_.constData(), owner.pendingInput_.size());
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 && errno == EAGAIN)
            return;
        if (size < 0) { // the child closed its stdin
            input.reset();
            owner.pendingInput_.clear();
            owner.inputClosed_ = true;
            return;
        }
        owner.pendingInput_.remove(0, size);
    }
    if (input.open() && owner.pendingInput_.isEmpty() && owner.inputClosed_)
        input.reset();
}

void ChildProcess::Run::checkExit() {
    siginfo_t info{};
    int status;
    do
        status = ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT);
    while (status < 0 && errno == EINTR);
    if (status < 0) { // reaped by someone else: nothing more to learn
        exited = true;
    } else if (info.si_pid == pid) {
        exited = true;
        if (info.si_code == CLD_EXITED)
            result.exitCode = info.si_status;
        else
            result.signal = info.si_status;
    }
    if (exited) {
        pipeDeadline = SteadyClock::now() + spec.pipeGrace;
        pidFd.reset();
    }
}

std::optional<ChildProcess::Result> ChildProcess::begin() {
    std::lock_guard lock(mutex_);
    if (started_) {
        Result refused;
        refused.launchError = QStringLiteral("This child process has already run.");
        refused.launchErrorNumber = EALREADY;
        return refused;
    }
    started_ = true;
    if (spec_.input == Input::Bytes) {
        pendingInput_ = spec_.inputBytes;
        inputClosed_ = true;
    } else if (spec_.input == Input::Null || spec_.input == Input::File) {
        inputClosed_ = true;
    }
    return std::nullopt;
}

void ChildProcess::finish() {
    std::lock_guard lock(mutex_);
    pid_ = 0;
    finished_ = true;
    inputClosed_ = true;
    pendingInput_.clear();
}

ChildProcess::Result ChildProcess::run() {
    if (std::optional<Result> refused = begin())
        return *refused;
    const LiveChildren::Entry live(spec_.outlivesApp ? nullptr : this);
    Result result;
    std::exception_ptr callbackError;
    {
        Run run(*this, result);
        if (run.launch())
            run.watch();
        callbackError = run.callbackError;
    }
    finish();
    if (callbackError)
        std::rethrow_exception(callbackError);
    return result;
}

void ChildProcess::endAll() {
    LiveChildren::shared().endAll(ProcessTree::defaultGrace());
}

ChildProcess::Result ChildProcess::startDetached(const Spec& spec) {
    Result result;
    Spec own = spec;
    if (!own.environment)
        own.environment = currentEnvironment();
    const Environment environment = ChildSpawn::environmentOf(own);
    const std::optional<std::string> path = ChildSpawn::resolveProgram(spec.program, environment);
    if (!path) {
        failedLaunch(result, ENOENT, spec.program);
        return result;
    }
    QProcessEnvironment variables;
    for (const auto& [name, value] : environment)
        variables.insert(name, value);
    QProcess process;
    process.setProgram(QString::fromStdString(*path));
    process.setArguments(spec.arguments);
    process.setProcessEnvironment(variables);
    process.setWorkingDirectory(spec.workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    result.launched = process.startDetached();
    if (!result.launched)
        result.launchError =
            QStringLiteral("Couldn't start %1: %2").arg(spec.program, process.errorString());
    return result;
}

// Locals rather than temporaries inside the co_await expressions: g++ 12 may destroy such
// temporaries twice.
QCoro::Task<ChildProcess::Result> ChildProcess::runAsync(Spec spec) {
    auto child = std::make_shared<ChildProcess>(std::move(spec));
    QCoro::Task<Result> task = runAsync(child);
    co_return co_await task;
}

QCoro::Task<ChildProcess::Result> ChildProcess::runAsync(std::shared_ptr<ChildProcess> child) {
    auto work = [child] {
        return child->run();
    };
    QCoro::Task<Result> task = Blocking::run(std::move(work));
    co_return co_await task;
}

QFuture<ChildProcess::Result> ChildProcess::start(std::shared_ptr<ChildProcess> child) {
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    Blocking::post([child = std::move(child), promise] {
        try {
            promise->addResult(child->run());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

ChildProcess::Result ChildProcess::capture(const QString& program, const QStringList& arguments,
                                           std::chrono::milliseconds timeout) {
    Spec spec;
    spec.program = program;
    spec.arguments = arguments;
    spec.timeout = timeout;
    return ChildProcess(std::move(spec)).run();
}

/*
 * Holds the part of a child's run that other threads may touch. Cancelling, writing and closing
 * the input record their request under one mutex and then signal an eventfd that the thread inside
 * run() polls. A run passes through begin(), the launch and watch loop of Run, and finish(), once
 * per object. runAsync() and start() put that same run on the blocking executor, while
 * startDetached() leaves it out and hands the program to QProcess.
 */
#include "platform/ChildProcess.h"

#include "platform/Blocking.h"
#include "platform/ChildProcessRun.h"
#include "platform/ChildSpawn.h"
#include "platform/LiveChildren.h"
#include "platform/ProcessTree.h"

#include <QProcess>
#include <QPromise>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess(Spec spec) : spec_(std::move(spec)) {
    if (!spec_.environment)
        spec_.environment = currentEnvironment();
    // A wake-up sent before the run starts polling stays readable in the counter, so it is not
    // lost, and several of them collapse into one read.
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

// Only queues: feedInput() on the running thread does the actual write.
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
        // The pipe itself stays open until feedInput() has emptied the queue.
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
    // A setenv() during the walk could move the array, so the walk holds the environment's mutex.
    const std::lock_guard lock(EnvironmentLock::mutex());
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* text = *entry;
        const char* equals = std::strchr(text, '=');
        // Skips entries without a name or without a value part, such as "=x" and "x".
        if (!equals || equals == text)
            continue;
        environment[QString::fromLocal8Bit(text, equals - text)] =
            QString::fromLocal8Bit(equals + 1);
    }
    return environment;
}

// Claims the object's single run. Input that is fixed or absent is marked closed right away, so
// stdin ends after the queued bytes; with a pipe, bytes queued and a close requested before the
// run are kept.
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

// Runs after the reap, when the system may give the process id to another process; from here on
// write() refuses.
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
    // Created before the launch and destroyed on return, so the entry spans the whole run.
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
    // Rethrown only after finish(), so that the object counts as ended even when a callback threw;
    // the result is then lost.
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
    // Resolved here against the environment the child will get, so that its PATH decides and not
    // the application's.
    const std::optional<std::string> path = ChildSpawn::resolveProgram(spec.program, environment);
    if (!path) {
        Run::failed(result, ENOENT, spec.program);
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
    // The lambda's own reference keeps the child alive to the end of the run, even if the awaiting
    // task is dropped.
    auto work = [child] {
        return child->run();
    };
    QCoro::Task<Result> task = Blocking::run(std::move(work));
    co_return co_await task;
}

QFuture<ChildProcess::Result> ChildProcess::start(std::shared_ptr<ChildProcess> child) {
    // Shared because std::function needs a copyable callable and a QPromise can only be moved.
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    Blocking::post([child = std::move(child), promise] {
        try {
            promise->addResult(child->run());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // Needed after a result as much as after an exception: waiters on the future return only
        // once it is finished.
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

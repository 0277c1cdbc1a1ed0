#include "platform/ChildProcess.h"

#include "platform/Blocking.h"
#include "platform/LineSplitter.h"
#include "platform/ProcessTree.h"
#include "platform/SystemError.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t readChunk = 64 * 1024;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// Writing to a child whose stdin has closed must fail with EPIPE, not kill the application.
// Children get the default disposition back at spawn.
void ignoreBrokenPipes() {
    static const bool done = [] {
        std::signal(SIGPIPE, SIG_IGN);
        return true;
    }();
    (void)done;
}

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// A bare name is looked up on the child's own PATH, not the application's.
std::optional<std::string> resolveProgram(const QString& program,
                                          const ChildProcess::Environment& environment) {
    const std::string name = program.toStdString();
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return name;
    auto found = environment.find(QStringLiteral("PATH"));
    const QString path =
        found != environment.end() ? found->second : QStringLiteral("/usr/local/bin:/usr/bin:/bin");
    for (const QString& directory : path.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        std::string candidate = directory.toStdString() + "/" + name;
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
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

ChildProcess::Environment ChildProcess::currentEnvironment() {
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

ChildProcess::Result ChildProcess::run() {
    Result result;
    {
        std::lock_guard lock(mutex_);
        if (started_) {
            result.launchError = QStringLiteral("This child process has already run.");
            result.launchErrorNumber = EALREADY;
            return result;
        }
        started_ = true;
        if (spec_.input == Input::Bytes) {
            pendingInput_ = spec_.inputBytes;
            inputClosed_ = true;
        } else if (spec_.input == Input::Null) {
            inputClosed_ = true;
        }
    }
    const auto finish = [this] {
        std::lock_guard lock(mutex_);
        pid_ = 0;
        finished_ = true;
        inputClosed_ = true;
        pendingInput_.clear();
    };
    const auto failLaunch = [&](int error, const QString& what) {
        result.launchErrorNumber = error;
        result.launchError =
            QStringLiteral("Couldn't start %1: %2").arg(what, systemErrorText(error));
        finish();
        return result;
    };
    if (isCancelled()) {
        result.cancelled = true;
        finish();
        return result;
    }
    ignoreBrokenPipes();

    Environment environment = *spec_.environment;
    for (const auto& [name, value] : spec_.environmentChanges) {
        if (value)
            environment[name] = *value;
        else
            environment.erase(name);
    }
    const std::optional<std::string> path = resolveProgram(spec_.program, environment);
    if (!path)
        return failLaunch(ENOENT, spec_.program);

    std::vector<std::string> argumentTexts{spec_.program.toStdString()};
    for (const QString& argument : spec_.arguments)
        argumentTexts.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (std::string& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts;
    for (const auto& [name, value] : environment)
        environmentTexts.push_back((name + QLatin1Char('=') + value).toStdString());
    std::vector<char*> envp;
    for (std::string& text : environmentTexts)
        envp.push_back(text.data());
    envp.push_back(nullptr);

    // Our ends are close-on-exec; the child's ends are moved to 0, 1 and 2 by the spawn.
    int fds[2];
    Fd outRead, outWrite, errRead, errWrite, inRead, inWrite;
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return failLaunch(errno, spec_.program);
    outRead.reset(fds[0]);
    outWrite.reset(fds[1]);
    if (spec_.discardStderr) {
        errWrite.reset(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    } else {
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return failLaunch(errno, spec_.program);
        errRead.reset(fds[0]);
        errWrite.reset(fds[1]);
    }
    if (spec_.input == Input::Null) {
        inRead.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    } else {
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return failLaunch(errno, spec_.program);
        inRead.reset(fds[0]);
        inWrite.reset(fds[1]);
    }
    if (!errWrite.open() || !inRead.open())
        return failLaunch(errno, QStringLiteral("/dev/null"));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inRead.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    const std::string directory = spec_.workingDirectory.toStdString();
    if (!directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0); // a group of its own, led by the child
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    for (int number = 1; number < 32; ++number)
        if (number != SIGKILL && number != SIGSTOP)
            sigaddset(&signalSet, number);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);

    pid_t pid = 0;
    int spawnError = 0;
    bool cancelledBeforeLaunch = false;
    {
        // The cancel check and the launch are one step: a cancel() either comes first and nothing
        // starts, or it finds the child.
        std::lock_guard lock(mutex_);
        if (cancelled_) {
            cancelledBeforeLaunch = true;
        } else {
            spawnError =
                ::posix_spawn(&pid, path->c_str(), &actions, &attributes, argv.data(), envp.data());
            if (spawnError == 0)
                pid_ = pid;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    outWrite.reset();
    errWrite.reset();
    inRead.reset();
    if (cancelledBeforeLaunch) {
        result.cancelled = true;
        finish();
        return result;
    }
    if (spawnError != 0)
        return failLaunch(spawnError, spec_.program);
    result.launched = true;

    const auto launchedAt = SteadyClock::now();
    std::optional<SteadyClock::time_point> deadline;
    if (spec_.timeout)
        deadline = launchedAt + *spec_.timeout;
    Fd pidFd(openPidFd(pid));
    setNonBlocking(outRead.get());
    setNonBlocking(errRead.get());
    setNonBlocking(inWrite.get());

    std::exception_ptr callbackError;
    LineSplitter lines([&](const QByteArray& line) {
        if (spec_.onStdoutLine && !callbackError)
            spec_.onStdoutLine(line);
    });
    const auto guarded = [&](auto&& deliver) {
        if (callbackError)
            return;
        try {
            deliver();
        } catch (...) {
            callbackError = std::current_exception();
        }
    };

    const bool watching = bool(spec_.onWatch) && spec_.watchInterval.count() > 0;
    auto nextWatch = launchedAt + spec_.watchInterval;
    bool exited = false;
    bool terminating = false;
    bool groupKilled = false;
    SteadyClock::time_point terminatedAt{};
    SteadyClock::time_point pipeDeadline{};
    const auto grace = ProcessTree::defaultGrace();
    const auto terminateTree = [&] {
        if (terminating)
            return;
        terminating = true;
        terminatedAt = SteadyClock::now();
        ProcessTree::terminate(pid, grace);
        // Until the child is reaped its id cannot be reused, so its group is still ours: this
        // reaches members that the listing missed (started after it, or re-parented away).
        ::kill(-pid, SIGTERM);
    };
    const auto drain = [&](Fd& fd, bool isStdout) {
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
            const QByteArray chunk(buffer, size);
            if (isStdout) {
                if (spec_.keepOutput)
                    result.stdoutBytes.append(chunk);
                guarded([&] { lines.append(chunk); });
            } else {
                if (spec_.keepOutput)
                    result.stderrBytes.append(chunk);
                if (spec_.onStderr)
                    guarded([&] { spec_.onStderr(chunk); });
            }
        }
    };
    const auto feedInput = [&] {
        std::lock_guard lock(mutex_);
        while (inWrite.open() && !pendingInput_.isEmpty()) {
            ssize_t size = ::write(inWrite.get(), pendingInput_.constData(), pendingInput_.size());
            if (size < 0 && errno == EINTR)
                continue;
            if (size < 0 && errno == EAGAIN)
                return;
            if (size < 0) { // the child closed its stdin
                inWrite.reset();
                pendingInput_.clear();
                inputClosed_ = true;
                return;
            }
            pendingInput_.remove(0, size);
        }
        if (inWrite.open() && pendingInput_.isEmpty() && inputClosed_)
            inWrite.reset();
    };
    const auto checkExit = [&] {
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
            pipeDeadline = SteadyClock::now() + spec_.pipeGrace;
            pidFd.reset();
        }
    };

    for (;;) {
        feedInput();
        auto now = SteadyClock::now();
        if (callbackError || isCancelled()) {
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
            guarded([&] { keep = spec_.onWatch(); });
            while (nextWatch <= now)
                nextWatch += spec_.watchInterval;
            if (!keep) {
                result.stoppedByWatch = true;
                terminateTree();
            }
        }
        if (terminating && !groupKilled && now >= terminatedAt + grace) {
            groupKilled = true;
            ::kill(-pid, SIGKILL);
        }
        const bool pipesOpen = outRead.open() || errRead.open();
        if (exited && !pipesOpen)
            break;
        if (exited && now >= pipeDeadline) {
            // Something the child left behind holds a pipe: stop it and stop listening.
            drain(outRead, true);
            drain(errRead, false);
            terminateTree();
            break;
        }

        std::vector<pollfd> watched;
        const auto watch = [&](int fd, short events) {
            if (fd >= 0)
                watched.push_back(pollfd{fd, events, 0});
        };
        watch(outRead.get(), POLLIN);
        watch(errRead.get(), POLLIN);
        {
            std::lock_guard lock(mutex_);
            if (!pendingInput_.isEmpty())
                watch(inWrite.get(), POLLOUT);
        }
        watch(pidFd.get(), POLLIN);
        watch(wakeFd_, POLLIN);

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
        int ready = ::poll(watched.data(), watched.size(), timeoutMs);
        if (ready < 0 && errno != EINTR) {
            // Cannot happen with valid descriptors; never leave the reap below waiting forever.
            ::kill(-pid, SIGKILL);
            break;
        }

        for (const pollfd& entry : watched) {
            if (!entry.revents)
                continue;
            if (entry.fd == outRead.get())
                drain(outRead, true);
            else if (entry.fd == errRead.get())
                drain(errRead, false);
            else if (entry.fd == wakeFd_) {
                std::uint64_t count;
                (void)!::read(wakeFd_, &count, sizeof count);
            }
        }
        if (!exited)
            checkExit();
    }

    outRead.reset();
    errRead.reset();
    inWrite.reset();
    guarded([&] { lines.finish(); });
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    finish();
    if (callbackError)
        std::rethrow_exception(callbackError);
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

ChildProcess::Result ChildProcess::capture(const QString& program, const QStringList& arguments,
                                           std::chrono::milliseconds timeout) {
    Spec spec;
    spec.program = program;
    spec.arguments = arguments;
    spec.timeout = timeout;
    return ChildProcess(std::move(spec)).run();
}

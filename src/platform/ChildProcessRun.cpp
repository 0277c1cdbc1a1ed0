/*
 * Carries out one run of a child on a single thread: launch() opens the pipes and spawns, then
 * watch() loops over feeding stdin, checking for reasons to stop, polling, and looking for the
 * exit. Other threads reach the loop through the owner's fields, guarded by its mutex, and through
 * the wake descriptor. A cancel, a time-out, a refusing watch, a throwing callback or too much
 * output ends the tree by way of terminateTree(), and the loop follows up with SIGKILL after the
 * grace. Output is still read meanwhile, and the child is reaped as the last step.
 */
#include "platform/ChildProcessRun.h"

#include "platform/PidFd.h"
#include "platform/SystemError.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using ChildSpawn::CommandLine;
using ChildSpawn::Fd;

namespace {

constexpr std::size_t readChunk = 64 * 1024;

// Writing to a child whose stdin has closed must fail with EPIPE, not kill the application.
// Children get the default disposition back at spawn.
void ignoreBrokenPipes() {
    // A static's initializer runs once, even when several runs start together.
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

} // namespace

void ChildProcess::Run::failed(Result& result, int error, const QString& what) {
    result.launchErrorNumber = error;
    result.launchError = QStringLiteral("Couldn't start %1: %2").arg(what, systemErrorText(error));
}

bool ChildProcess::Run::failLaunch(int error, const QString& what) {
    failed(result, error, what);
    return false;
}

// Runs one of the caller's callbacks and stores the first exception, after which further callbacks
// are skipped and checkStops() ends the tree. If it escaped instead, watch() would be left without
// reaping the child.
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
    // Merely spares the preparation; the check under the mutex below is the one that decides.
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
    // While this process held a copy of a write end, the matching read end would never report end
    // of file.
    pipes.closeChildEnds();
    if (spawnError != 0)
        return failLaunch(spawnError, spec.program);
    result.launched = true;

    const auto launchedAt = SteadyClock::now();
    if (spec.timeout)
        deadline = launchedAt + *spec.timeout;
    watching = bool(spec.onWatch) && spec.watchInterval.count() > 0;
    nextWatch = launchedAt + spec.watchInterval;
    pidFd.reset(PidFd::open(pid));
    // drain() and feedInput() go on until EAGAIN; on a blocking pipe they would stall the loop,
    // and the time-out with it.
    setNonBlocking(pipes.outRead.get());
    setNonBlocking(pipes.errRead.get());
    setNonBlocking(pipes.inWrite.get());
    return true;
}

void ChildProcess::Run::watch() {
    for (;;) {
        // Done every round, since waitForEvents() only wakes for a writable stdin and leaves the
        // writing to this call.
        feedInput();
        const auto now = SteadyClock::now();
        checkStops(now);
        // The negative id addresses the child's process group.
        if (terminating && !groupKilled && now >= terminatedAt + grace) {
            groupKilled = true;
            ::kill(-pid, SIGKILL);
        }
        const bool pipesOpen = pipes.outRead.open() || pipes.errRead.open();
        // Both are needed: a child may close its pipes and run on, or exit with output still
        // waiting in them.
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
    // An exception from this last delivery still reaches the caller, as run() reads callbackError
    // after watch() has returned.
    if (spec.onStdoutLine && !result.outputTooLong)
        guarded([&] { lines.finish(); });
    int status = 0;
    // checkExit() only looked at the exit, so this is the call that reaps the child and gives up
    // its process id.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

// Cancel, a callback that threw, the time-out and the watch each stop the tree once.
void ChildProcess::Run::checkStops(SteadyClock::time_point now) {
    if (callbackError || owner.isCancelled()) {
        // A cancel and a time-out are recorded only while nothing else is ending the tree: a run
        // cancelled after its time-out reports the time-out and not the cancel.
        if (!terminating && !callbackError)
            result.cancelled = true;
        terminateTree();
    }
    if (deadline && now >= *deadline && !terminating) {
        result.timedOut = true;
        terminateTree();
    }
    if (watching && !result.stoppedByWatch && now >= nextWatch) {
        // Stays true if the callback throws; the stored exception then ends the tree on the next
        // round.
        bool keep = true;
        guarded([&] { keep = spec.onWatch(); });
        // Missed ticks are skipped, not made up: with a 250 ms interval and a tick due at 250, a
        // check at 600 moves the next one to 750. launch() turns the watch on only for a positive
        // interval, without which this would never end.
        while (nextWatch <= now)
            nextWatch += spec.watchInterval;
        if (!keep) {
            result.stoppedByWatch = true;
            terminateTree();
        }
    }
}

void ChildProcess::Run::terminateTree() {
    // Later calls leave terminatedAt alone, so repeated reasons to stop do not put off the
    // SIGKILL.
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
        // An empty pipe is writable nearly all the time, so asking for POLLOUT with nothing to
        // send would make poll() return at once, over and over.
        if (!owner.pendingInput_.isEmpty())
            add(pipes.inWrite.get(), POLLOUT);
    }
    add(pidFd.get(), POLLIN);
    add(owner.wakeFd_, POLLIN);

    auto wakeAt = SteadyClock::time_point::max();
    // Each deadline counts only while it can still cause something; one already dealt with would
    // lie in the past and turn the wait into a busy loop.
    if (deadline && !terminating)
        wakeAt = std::min(wakeAt, *deadline);
    if (terminating && !groupKilled)
        wakeAt = std::min(wakeAt, terminatedAt + grace);
    if (exited)
        wakeAt = std::min(wakeAt, pipeDeadline);
    if (watching && !result.stoppedByWatch)
        wakeAt = std::min(wakeAt, nextWatch);
    // Without a process descriptor no event announces the exit, so checkExit() gets its turn every
    // 20 ms.
    if (!exited && !pidFd.open())
        wakeAt = std::min(wakeAt, now + std::chrono::milliseconds(20));
    int timeoutMs = -1;
    if (wakeAt != SteadyClock::time_point::max()) {
        // Rounded up, because 0.4 ms cut to 0 would spin until the deadline. The clamp keeps the
        // value within an int; a deadline 90 s away is waited for in two rounds.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now).count();
        timeoutMs = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
    }
    const int ready = ::poll(watched.data(), watched.size(), timeoutMs);
    if (ready < 0)
        return errno == EINTR;

    // The child's exit and a writable stdin need nothing here: checkExit() and feedInput() look
    // for themselves.
    for (const pollfd& entry : watched) {
        if (!entry.revents)
            continue;
        if (entry.fd == pipes.outRead.get())
            drain(pipes.outRead, true);
        else if (entry.fd == pipes.errRead.get())
            drain(pipes.errRead, false);
        else if (entry.fd == owner.wakeFd_) {
            // Reading resets the counter; left readable, it would end every later poll() at once.
            std::uint64_t count;
            (void)!::read(owner.wakeFd_, &count, sizeof count);
        }
    }
    return true;
}

void ChildProcess::Run::drain(Fd& fd, bool isStdout) {
    char buffer[readChunk];
    // At most 16 chunks of 64 KiB, 1 MiB in all, so that a flood on one pipe cannot keep the loop
    // from the other pipe and the stop checks. poll() reports what is left again.
    for (int round = 0; round < 16 && fd.open(); ++round) {
        ssize_t size = ::read(fd.get(), buffer, sizeof buffer);
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0 && errno == EAGAIN)
            return;
        // End of file and a real read error both close the descriptor, which watch() takes as the
        // end of this pipe.
        if (size <= 0) {
            fd.reset();
            return;
        }
        if (!isStdout) {
            if (spec.keepOutput)
                errorTail.append(buffer, size);
            // The part of the chunk that still fits the cap: with a cap of 100 and 90 seen, a
            // chunk of 30 delivers 10, and the next one clamps -20 to 0. The tail above takes the
            // whole chunk regardless.
            const qsizetype within = std::clamp<qsizetype>(errorCap - errorSeen, 0, size);
            errorSeen += size;
            if (spec.onStderr && within > 0)
                guarded([&] { spec.onStderr(QByteArray(buffer, within)); });
            continue;
        }
        if (result.outputTooLong)
            continue; // read on to the end, kept nowhere
        outputSeen += size;
        // Checked before anything is kept, so the collected output never exceeds the cap; exactly
        // the cap is allowed.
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
        // The piece includes the line feed, the body does not: "ab\ncd" gives a piece of 3 with a
        // body of 2, then an unfinished piece of 2 that lineSoFar carries into the next chunk.
        const qsizetype piece = found ? static_cast<const char*>(found) - data + 1 : size;
        const qsizetype body = found ? piece - 1 : piece;
        // With a limit of 10, 8 bytes held and a body of 5, 13 > 10 drops the held bytes. The flag
        // then mutes the rest of the line up to its line feed, so the callback runs once for it.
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
    // A cut-off output is not handed out; the flag makes drain() discard the rest while still
    // emptying the pipe, so the child is not stuck on a full one while it ends.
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
            // An empty queue stops the polling for POLLOUT, and the closed flag makes later
            // write() calls return false.
            owner.pendingInput_.clear();
            owner.inputClosed_ = true;
            return;
        }
        // A write may take only part of the queue; the remainder stays for the next pass.
        owner.pendingInput_.remove(0, size);
    }
    // Closing is what gives the child its end of file, so it waits for the queue to empty; a pipe
    // not yet closed by the caller stays open.
    if (input.open() && owner.pendingInput_.isEmpty() && owner.inputClosed_)
        input.reset();
}

void ChildProcess::Run::checkExit() {
    // Zeroed, so that si_pid does not match while WNOHANG finds the child still running.
    siginfo_t info{};
    int status;
    do
        status = ::waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT);
    while (status < 0 && errno == EINTR);
    if (status < 0) { // reaped by someone else: nothing more to learn
        exited = true;
    } else if (info.si_pid == pid) {
        exited = true;
        // si_status holds the exit code in this case, and the signal's number for a child that was
        // killed or dumped core.
        if (info.si_code == CLD_EXITED)
            result.exitCode = info.si_status;
        else
            result.signal = info.si_status;
    }
    if (exited) {
        pipeDeadline = SteadyClock::now() + spec.pipeGrace;
        // The descriptor of an exited process stays readable and would keep poll() from sleeping
        // while the pipes are still open.
        pidFd.reset();
    }
}

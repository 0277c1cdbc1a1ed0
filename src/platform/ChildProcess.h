#pragma once

#include "platform/Environment.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <qcorotask.h>
#include <sys/types.h>

// The one way the system runs a child process. Each child gets its own process group; stdout
// and stderr are drained together on the running thread; stdout is split into lines as they
// arrive and kept whole, each within a cap; the time-out stays armed until the pipes close; a
// grandchild that keeps a pipe open after the child exited cannot hold the run (the pipes are
// closed after a short grace and the group is terminated); cancel() works from any thread, also
// during the launch. When run() returns the child has been reaped.
class ChildProcess {
public:
    static constexpr qsizetype defaultOutputCap = qsizetype(64) << 20;
    // What is held of stderr, at each end: a failure's message is in its last lines (a stack
    // trace, a compiler's complaint), a sign-in link in its first. A few hundred kilobytes hold
    // either many times over, where a cap the size of stdout's would let each running child
    // hold tens of megabytes of a flood.
    static constexpr qsizetype defaultErrorCap = qsizetype(256) << 10;

    enum class Input {
        Null,  // /dev/null
        Bytes, // Spec::inputBytes, then end of file
        Pipe,  // kept open for write() until closeInput() (long-lived peers)
        File,  // Spec::inputFile, read by the child itself as it goes
    };

    struct Spec {
        QString program; // a path, or a name looked up on the child's PATH
        QStringList arguments;
        // The child's whole environment; absent: the application's own, taken when the
        // ChildProcess is made (on the caller's thread, not racing with setenv there).
        std::optional<Environment> environment;
        // Applied over the above: a value sets the variable, nullopt removes it.
        std::map<QString, std::optional<QString>> environmentChanges;
        QString workingDirectory; // empty: the application's
        Input input = Input::Null;
        QByteArray inputBytes;
        // For Input::File: a descriptor the caller opened and keeps open until run() returns;
        // the child reads a duplicate of it from where it stands.
        int inputFile = -1;
        bool discardStderr = false; // stderr to /dev/null
        bool keepOutput = true;     // collect stdout and stderr into the Result
        // From just after launch until the pipes close; the tree is then terminated.
        std::optional<std::chrono::milliseconds> timeout;
        // How long to wait for end of file on the pipes once the child itself has exited.
        std::chrono::milliseconds pipeGrace{500};
        // Each stdout line without its line feed, empty lines skipped; on the running thread.
        std::function<void(const QByteArray&)> onStdoutLine;
        // Bounds on stdout, so that a flooding child cannot fill memory: passing one fails the
        // run (outputTooLong); a line counts while split, the output while kept or capped.
        qsizetype lineCap = defaultOutputCap;
        std::optional<qsizetype> outputCap;
        // stderr's bound, never a failure: its last bytes up to it are kept, its first go to
        // onStderr.
        qsizetype errorCap = defaultErrorCap;
        // A stdout line that passed the limit set with setLineLimit(): its bytes are dropped as
        // they come, it is never handed to onStdoutLine, and this runs once for it; the run goes
        // on. On the running thread.
        std::function<void()> onLongLine;
        // Each stderr chunk as read, up to the cap; on the running thread.
        std::function<void(const QByteArray&)> onStderr;
        // Called on the running thread every watchInterval from launch while the run lasts; a
        // false answer terminates the tree once and ends the watch (a policy that changed).
        std::function<bool()> onWatch;
        std::chrono::milliseconds watchInterval{250};
        // A program the user goes on using (a terminal, a reopened app): the app's quit leaves
        // it running. Every other child is ended with the app (endAll).
        bool outlivesApp = false;
    };

    struct Result {
        bool launched = false;
        QString launchError; // why the launch failed, with the system's error text
        int launchErrorNumber = 0;
        std::optional<int> exitCode; // the child exited with this status
        std::optional<int> signal;   // the child was ended by this signal
        bool timedOut = false;
        bool cancelled = false;
        bool stoppedByWatch = false;   // onWatch answered false
        bool outputTooLong = false;    // stdout passed Spec::lineCap or the output cap
        qsizetype longestHeldLine = 0; // the most bytes of one unfinished stdout line held
        QByteArray stdoutBytes;
        QByteArray stderrBytes;

        bool succeeded() const { return exitCode == 0 && !outputTooLong; }
        // The exit status, or the signal's number for a child ended by a signal; -1 unlaunched.
        int status() const { return exitCode ? *exitCode : signal ? *signal : -1; }
    };

    explicit ChildProcess(Spec spec);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Launches the child and blocks until it has ended and its pipes are closed. Runs once;
    // call it on a blocking thread, never on the main thread.
    Result run();

    // Stops the run from any thread: before the launch nothing starts, after it the tree is
    // terminated. Sticky.
    void cancel();
    bool isCancelled() const;

    // The child's process id while it runs, else 0.
    pid_t pid() const;

    // For Input::Pipe: queues bytes for the child's stdin without blocking; false once the input
    // is closed or the run has ended. Writes before the launch are sent once it has started.
    bool write(const QByteArray& bytes);
    // Closes stdin once the queued bytes are written.
    void closeInput();

    // A soft bound on stdout lines, from any thread, taking effect from the next bytes read: a
    // line past it goes to onLongLine instead of onStdoutLine (a peer whose answer to one request
    // is larger than the caller wants). Absent: only Spec::lineCap applies.
    void setLineLimit(std::optional<qsizetype> limit);

    // Runs a child on the blocking executor and resumes on the caller's thread.
    static QCoro::Task<Result> runAsync(Spec spec);
    // The same for a child the caller keeps to cancel or write to.
    static QCoro::Task<Result> runAsync(std::shared_ptr<ChildProcess> child);

    // Runs a child on the blocking executor and returns at once; the future finishes with the
    // result (or what a callback threw). For a caller that looks in on a run it does not wait for.
    static QFuture<Result> start(std::shared_ptr<ChildProcess> child);

    // One-shot command with stdin from /dev/null; blocks.
    static Result capture(const QString& program, const QStringList& arguments,
                          std::chrono::milliseconds timeout);

    // Starts a program that lives on by itself (the copy of the app that replaces this one): a
    // session of its own, standard input and output on /dev/null, never waited for or ended by
    // the app. Returns once it has started (launched) or could not be (launchError).
    static Result startDetached(const Spec& spec);

    // The app's way out: ends every running child but those that outlive the app, each with its
    // process group (SIGTERM now, SIGKILL after the grace), and returns once they are reaped.
    // A child whose run has not launched yet never starts.
    static void endAll();

    // The application's environment now.
    static Environment currentEnvironment();

private:
    struct Run;
    std::optional<Result> begin();
    Result launch();
    void finish();
    void wake();

    Spec spec_;
    mutable std::mutex mutex_;
    bool cancelled_ = false;
    bool started_ = false;
    bool finished_ = false;
    bool inputClosed_ = false;
    pid_t pid_ = 0;
    QByteArray pendingInput_;
    std::optional<qsizetype> lineLimit_;
    int wakeFd_ = -1;
};

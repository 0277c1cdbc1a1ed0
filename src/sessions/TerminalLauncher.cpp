/*
 * Writes a script to a new executable file and starts a terminal program on it. Both reopen and
 * open first call write, which gets a checked folder from scriptFolder, then launch the program on
 * a blocking thread and wait a short while on the main scheduler. A program still running after
 * that wait counts as a success, so later failures go unreported. Problems found before then are
 * thrown as Error from the coroutine.
 */
#include "sessions/TerminalLauncher.h"

#include "cli/TerminalCommand.h"
#include "platform/ChildProcess.h"
#include "platform/PrivateFiles.h"
#include "platform/SchedulerSleep.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace TerminalLauncher {

namespace {

// A real directory of this user that nobody else may enter.
bool isPrivateFolder(const QString& path, QString* why) {
    struct stat info {};
    // lstat doesn't follow a link at the end of the path, so a link to a directory fails the
    // directory test below.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        *why = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // The mask 077 covers every group and other permission bit: 0700 passes, while 0750 leaves 050
    // and is refused.
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        *why = QStringLiteral("%1 is not a private folder of this user").arg(path);
        return false;
    }
    return true;
}

// Makes the folder on first use and returns the same path from then on. After a failure the path
// stays empty, so the next call tries again.
QString runFolder() {
    static std::mutex mutex;
    static QString made;
    std::lock_guard lock(mutex);
    if (made.isEmpty()) {
        const QByteArray base =
            qgetenv("TMPDIR").isEmpty() ? QByteArray("/tmp") : qgetenv("TMPDIR");
        QByteArray pattern = base + "/pelm-corvane-app-XXXXXX";
        // mkdtemp replaces the X characters in pattern itself and creates the folder with mode
        // 0700.
        if (::mkdtemp(pattern.data()))
            made = QFile::decodeName(pattern);
    }
    return made;
}

// Starts the program on a blocking thread and leaves it running.
QFuture<ChildProcess::Result> start(const QString& program, const QStringList& arguments) {
    ChildProcess::Spec spec;
    spec.program = program;
    spec.arguments = arguments;
    spec.discardStderr = true;
    spec.keepOutput = false;
    spec.outlivesApp = true;
    return ChildProcess::start(std::make_shared<ChildProcess>(std::move(spec)));
}

} // namespace

QString& terminalProgram() {
    static QString program = QStringLiteral("x-terminal-emulator");
    return program;
}

// A runtime folder that is unset, relative or not private leads to the per-run folder. Once the
// runtime folder is accepted, a problem with the subfolder throws and there is no fallback.
QString scriptFolder() {
    QString why;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')) && isPrivateFolder(runtime, &why)) {
        const QString folder = runtime + QStringLiteral("/pelm-corvane-app");
        // An existing entry is fine here because the check that follows decides whether it can be
        // used; mkdir alone says nothing about its owner, type or mode.
        if (::mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
            throw Error(QStringLiteral("Couldn't create %1: %2")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(errno)))
                            .toStdString());
        if (!isPrivateFolder(folder, &why))
            throw Error(why.toStdString());
        return folder;
    }
    const QString folder = runFolder();
    if (folder.isEmpty())
        throw Error("Couldn't create a private folder for scripts");
    // Checked on every call, as the folder may have changed since it was made.
    if (!isPrivateFolder(folder, &why))
        throw Error(why.toStdString());
    return folder;
}

QString write(const QString& script) {
    const QString folder = scriptFolder();
    const QString path = folder + QLatin1Char('/') +
                         QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                         QStringLiteral(".command");
    PrivateFiles::File created = PrivateFiles::createExclusive(path);
    if (!created.isOpen())
        throw Error(created.error().toStdString());
    // From here on this function owns the descriptor and closes it on both the success and the
    // failure path.
    const int fd = created.release();
    ::fchmod(fd, 0700); // owner-only from creation; executable for the terminal
    const QByteArray bytes = script.toUtf8();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Saved first, since close and unlink can overwrite errno.
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            ::unlink(QFile::encodeName(path).constData());
            throw Error(QStringLiteral("Couldn't write %1: %2").arg(path, reason).toStdString());
        }
        // A write may take only part of the data: if 60 of 100 bytes went out, the next round
        // sends the 40 from offset 60.
        done += n;
    }
    ::fsync(fd);
    ::close(fd);
    return path;
}

QCoro::Task<void> reopen(QString script, QString app, AgentSessionScanner::ReopenMethod method) {
    using Kind = AgentSessionScanner::ReopenMethod::Kind;
    // Tested before write, so a missing app leaves no script file behind.
    if (!QFileInfo::exists(app))
        throw Error(QStringLiteral("%1 doesn't exist").arg(app).toStdString());
    const QString file = write(script);
    QString program;
    // For an application folder the tool path is relative to that folder. Otherwise only its last
    // part is used, next to the executable: /usr/bin/foo with the tool x/y/bar gives /usr/bin/bar.
    if (method.kind == Kind::Tool)
        program = app.endsWith(QStringLiteral(".app"))
                      ? app + QLatin1Char('/') + method.tool
                      : QFileInfo(app).absolutePath() + QLatin1Char('/') +
                            method.tool.section(QLatin1Char('/'), -1);
    else if (app.endsWith(QStringLiteral(".app")))
        throw Error(QStringLiteral("%1 can't be started here").arg(app).toStdString());
    else
        program = app; // a new instance of the terminal, even when one runs
    const QStringList arguments =
        method.kind == Kind::OpenScript ? QStringList{file} : method.arguments + QStringList{file};
    const QFuture<ChildProcess::Result> launch = start(program, arguments);
    auto settling = Scheduler::mainThread().sleep(std::chrono::seconds(1));
    co_await std::move(settling);
    // Still running after one second counts as accepted. A failed launch throws for every kind,
    // but a bad exit status only matters for a tool, which is expected to report how the request
    // went.
    if (launch.isFinished()) {
        const ChildProcess::Result result = launch.result();
        if (!result.launched)
            throw Error(result.launchError.toStdString());
        if (method.kind == Kind::Tool && !result.succeeded())
            throw Error(QStringLiteral("%1 ended with status %2")
                            .arg(program)
                            .arg(result.status())
                            .toStdString());
    }
}

QCoro::Task<void> open(QString script) {
    const QString file = write(script);
    // Copied, so the messages after the wait name the program that was really started even if the
    // setting has changed meanwhile.
    const QString program = terminalProgram();
    QFuture<ChildProcess::Result> launch = start(program, {"-e", file});
    // Waits out the settle time, or less when the terminal ends sooner.
    auto settling = Scheduler::mainThread().sleep(settleTime);
    // The waker has to be taken before settling is moved into the await below. It ends the sleep
    // as soon as the launch finishes, so a terminal that fails after 100 ms is reported then and
    // not after the full settleTime.
    launch.then(QtFuture::Launch::Sync,
                [wake = settling.waker()](const QFuture<ChildProcess::Result>&) { wake(); });
    co_await std::move(settling);
    if (!launch.isFinished())
        co_return;
    const ChildProcess::Result result = launch.result();
    if (!result.launched)
        throw Error((result.launchErrorNumber == ENOENT
                         ? QStringLiteral("%1 isn't installed. Install a terminal, then try again.")
                               .arg(program)
                         : result.launchError)
                        .toStdString());
    if (!result.succeeded())
        throw Error(QStringLiteral("%1 quit as soon as it started (%2 %3).")
                        .arg(program, result.signal ? QStringLiteral("signal")
                                                    : QStringLiteral("exit status"))
                        .arg(result.status())
                        .toStdString());
}

QCoro::Task<void> openCommand(QString command) {
    return open(TerminalCommand::script(command));
}

} // namespace TerminalLauncher

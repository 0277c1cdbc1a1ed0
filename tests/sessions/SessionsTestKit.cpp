/*
 * Helpers that the session tests share: files in test folders, fake programs copied under chosen
 * names, and child processes that are started, waited for and stopped. Tmux works through run,
 * which in turn uses start, so tmux clients are launched the same way as other programs. A child
 * from start has to be reaped, by stop or by a wait as in run.
 */
#include "SessionsTestKit.h"

#include "support/ChildEnvironment.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace SessionsTestKit {

QByteArray readFile(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

mode_t mode(const QString& path) {
    // Zeroed first, so a path that lstat cannot read gives mode 0. A symbolic link is described
    // itself, not its target.
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

QString install(const QString& fakeName, const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString target = folder + "/" + name;
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    QFile::copy(TestEnvironment::fake(fakeName), target);
    ::chmod(QFile::encodeName(target).constData(), 0755);
    return target;
}

pid_t start(const QStringList& argv, const std::map<QString, QString>& environment, uid_t user) {
    std::vector<QByteArray> words;
    for (const QString& word : argv)
        words.push_back(QFile::encodeName(word));
    ChildEnvironment::Changes changes;
    for (const auto& [name, value] : environment)
        changes[name.toStdString()] = value.toLocal8Bit().toStdString();
    ChildEnvironment variables(changes);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Set before execvp, which therefore searches the PATH of the new environment.
        environ = variables.envp();
        if (user != static_cast<uid_t>(-1)) {
            ::setgroups(0, nullptr);
            // The group comes first: once setuid has given up root, setgid would be refused. Exit
            // code 126 marks a failed switch, 127 a program that could not be run.
            if (::setgid(user) != 0 || ::setuid(user) != 0)
                ::_exit(126);
        }
        ::setpgid(0, 0);
        std::vector<char*> args;
        for (QByteArray& word : words)
            args.push_back(word.data());
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    // waitpid gives 0 while the child still runs. A reaped child and an error, such as a pid that
    // is not our child, both end the wait.
    if (waitUntil([pid] { return ::waitpid(pid, nullptr, WNOHANG) != 0; }, std::chrono::seconds(2)))
        return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

int run(const QStringList& argv) {
    const pid_t pid = start(argv);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

QString sharedFolder() {
    QByteArray pattern = "/tmp/sessions-shared-XXXXXX";
    // mkdtemp fills in the name in place and gives access to the owner alone, hence the chmod that
    // follows.
    if (!::mkdtemp(pattern.data()))
        return {};
    ::chmod(pattern.constData(), 0755);
    return QString::fromLocal8Bit(pattern);
}

pid_t childOf(pid_t parent, int timeoutMs) {
    pid_t child = -1;
    waitUntil(
        [&] {
            QFile children(QString("/proc/%1/task/%1/children").arg(parent));
            if (!children.open(QIODevice::ReadOnly))
                return false;
            const QList<QByteArray> pids = children.readAll().trimmed().split(' ');
            // Splitting empty text still yields one empty entry, which means that the parent has
            // no child yet, so the wait tries again. If it runs out, the result is -1.
            if (pids.isEmpty() || pids.front().isEmpty())
                return false;
            child = pids.front().toInt();
            return true;
        },
        std::chrono::milliseconds(timeoutMs));
    return child;
}

Tmux::Tmux(QString socketName, QString program)
    : socket_(std::move(socketName)), program_(std::move(program)) {}

Tmux::~Tmux() {
    run({program_, "-L", socket_, "kill-server"});
}

bool Tmux::start(const QStringList& command, const std::map<QString, QString>& environment,
                 const QString& folder) {
    QStringList argv{program_, "-L", socket_, "-f", "/dev/null", "new-session",
                     "-d",     "-x", "80",    "-y", "24"};
    if (!folder.isEmpty())
        argv << "-c" << folder;
    for (const auto& [name, value] : environment)
        argv << "-e" << name + "=" + value;
    // The -- keeps tmux from taking the command's own options, such as --resume, as its own.
    argv << "--" << command;
    // True means that tmux accepted the session; the program in it may still be starting.
    return run(argv) == 0;
}

} // namespace SessionsTestKit

/*
 * Reads the process table and single process facts straight from /proc with plain system calls.
 * processTable() walks the numbered folders, and each stat line goes through statFields() and
 * parseStat() to become a row; active() and hasExited() use the same splitting for processor time
 * and state. Boot time and clock rate are kept in function statics, so start times do not shift
 * between scans. Processes can end at any moment, so a failed read skips the row or returns none.
 * The folder and PATH helpers at the end work on the file system alone.
 */
#include "sessions/AgentSessionScanner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace AgentSessionScanner {

// Microseconds, so active() sleeps 0.8 seconds between its samples.
quint32 activeSampleInterval = 800000;

namespace {

// Small /proc files are read with plain system calls: this runs for every process of the
// machine on each scan.
std::optional<QByteArray> readSmall(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    char buffer[4096];
    // Files under /proc do not report a usable size, so reading goes on until read() returns 0;
    // long command lines take several rounds of 4096 bytes.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // An interrupted read is tried again. Any other error drops what was read so far, so
            // callers do not parse half a file.
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(buffer, n);
    }
    ::close(fd);
    return data;
}

std::optional<QString> readLink(const QByteArray& path) {
    // The extra room lets a path of full length still carry the " (deleted)" mark, which is cut
    // off below.
    char buffer[PATH_MAX + 32];
    const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
    if (n <= 0)
        return std::nullopt;
    // readlink() writes no closing zero byte, so the length has to come from n.
    return withoutDeletedMark(QString::fromUtf8(buffer, static_cast<int>(n)));
}

QByteArray procPath(qint32 pid, const char* leaf) {
    return "/proc/" + QByteArray::number(pid) + "/" + leaf;
}

// The boot time, read once per run so start times (and session ids built from them) stay the
// same from one scan to the next.
double bootTime(const QString& procRoot) {
    // If the file or its btime line is missing the result is 0, and start times then count from
    // boot rather than from 1970.
    auto data = readSmall(QFile::encodeName(procRoot + "/stat"));
    if (!data)
        return 0;
    for (const QByteArray& line : data->split('\n'))
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toDouble();
    return 0;
}

double systemBootTime() {
    static const double boot = bootTime("/proc");
    return boot;
}

long clockTicks() {
    static const long ticks = [] {
        // sysconf() returns -1 on failure. The fallback keeps the value positive, since
        // parseStat() and active() divide by it.
        const long value = sysconf(_SC_CLK_TCK);
        return value > 0 ? value : 100;
    }();
    return ticks;
}

// Fields after the command name in parentheses; the name itself may hold ")" and blanks.
std::optional<QList<QByteArray>> statFields(const QByteArray& text) {
    // Searching from the end copes with names that hold ")": "42 (a) b) S 1 42" gives "S", "1",
    // "42".
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // simplified() removes the blank after the parenthesis; with it left in, an empty first field
    // would shift every index used by the callers.
    return text.mid(close + 1).simplified().split(' ');
}

QHash<qint32, Process> readTable(const QString& procRoot, double boot) {
    QHash<qint32, Process> table;
    const QByteArray root = QFile::encodeName(procRoot);
    DIR* dir = ::opendir(root.constData());
    if (!dir)
        return table;
    const long ticks = clockTicks();
    while (dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        // Process folders are the entries that start with a digit from 1 to 9; names such as
        // "self" or "meminfo" are passed over.
        if (name[0] < '1' || name[0] > '9')
            continue;
        const QByteArray base = root + "/" + name;
        // This variable hides the name stat, which is why the type below is written "struct stat"
        // and the call "::stat".
        auto stat = readSmall(base + "/stat");
        // The process may have ended since its folder was listed; the scan goes on without it.
        if (!stat)
            continue;
        auto row = parseStat(*stat, boot, ticks);
        if (!row)
            continue;
        // The owner of /proc/<pid> is the process's effective user.
        struct stat info;
        if (::stat(base.constData(), &info) != 0)
            continue;
        row->uid = info.st_uid;
        table.insert(row->pid, *row);
    }
    ::closedir(dir);
    return table;
}

} // namespace

Environment processEnvironment() {
    Environment environment;
    // environ itself can be null, for example after clearenv(), and the list ends with a null
    // entry.
    for (char** entry = environ; entry && *entry; ++entry) {
        const QString text = QString::fromLocal8Bit(*entry);
        // The first "=" splits the entry, so "A=b=c" becomes A with the value "b=c". Entries with
        // no name before the "=" are dropped.
        const int equals = text.indexOf('=');
        if (equals > 0)
            environment.insert(text.left(equals), text.mid(equals + 1));
    }
    return environment;
}

// The kernel adds this mark to the link of a file removed while in use, as when a program is
// replaced during its run. "/usr/bin/x (deleted)" gives "/usr/bin/x", so the path still compares
// equal.
QString withoutDeletedMark(const QString& link) {
    static const QString mark = QStringLiteral(" (deleted)");
    return link.endsWith(mark) ? link.left(link.size() - mark.size()) : link;
}

std::optional<QString> ttyPath(quint64 number) {
    // 0 means the process has no controlling terminal.
    if (number == 0)
        return std::nullopt;
    // The major number sits in bits 8 to 19; the minor is split between the low 8 bits and the
    // bits from 20 up. 34819 is 0x8803, so major 136 and minor 3, which gives /dev/pts/3.
    const quint32 major = (number >> 8) & 0xfff;
    const quint32 minor = (number & 0xff) | ((number >> 12) & 0xfff00);
    // Each of these majors covers 256 terminals, so major 137 with minor 0 is /dev/pts/256.
    if (major >= 136 && major <= 143)
        return "/dev/pts/" + QString::number((major - 136) * 256 + minor);
    // Major 4 is shared by consoles and serial lines: minor 1 is /dev/tty1, minor 64 is
    // /dev/ttyS0.
    if (major == 4)
        return minor < 64 ? "/dev/tty" + QString::number(minor)
                          : "/dev/ttyS" + QString::number(minor - 64);
    // Anything else: the device name the kernel gives for that number.
    const QByteArray sys =
        "/sys/dev/char/" + QByteArray::number(major) + ":" + QByteArray::number(minor);
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(sys.constData(), buffer, sizeof buffer - 1);
    if (n <= 0)
        return std::nullopt;
    const QString target = QString::fromUtf8(buffer, static_cast<int>(n));
    // The link leads to a device folder whose last part is the device name.
    return "/dev/" + target.mid(target.lastIndexOf('/') + 1);
}

std::optional<Process> parseStat(const QByteArray& text, double boot, long ticks) {
    bool ok = false;
    const qint32 pid = text.left(text.indexOf(' ')).toInt(&ok);
    if (!ok)
        return std::nullopt;
    auto fields = statFields(text);
    // fields[0] is the state (field 3 of the file); starttime is field 22.
    if (!fields || fields->size() < 20)
        return std::nullopt;
    // Index i holds field i + 3 of the file: 1 is the parent, 2 the group, 4 the terminal, 5 the
    // terminal's foreground group and 19 the start time.
    const auto& f = *fields;
    Process p;
    p.pid = pid;
    p.ppid = f[1].toInt();
    p.pgid = f[2].toInt();
    p.tty = ttyPath(f[4].toULongLong());
    p.tpgid = f[5].toInt();
    p.started = boot + static_cast<double>(f[19].toULongLong()) / static_cast<double>(ticks);
    return p;
}

std::optional<quint64> processorTicks(const QByteArray& statText) {
    auto fields = statFields(statText);
    if (!fields || fields->size() < 13)
        return std::nullopt;
    // User time and system time, fields 14 and 15. The time of waited-for children is in later
    // fields and is not counted.
    return (*fields)[11].toULongLong() + (*fields)[12].toULongLong();
}

QStringList parseCommandLine(const QByteArray& data) {
    QStringList words;
    // Kernel threads and zombies have an empty command line; splitting it would yield one empty
    // word instead of none.
    if (data.isEmpty())
        return words;
    QByteArray body = data;
    // Only the final terminator is removed, so an empty last argument survives: "ls\0\0" gives
    // "ls" and "".
    if (body.endsWith('\0'))
        body.chop(1);
    for (const QByteArray& word : body.split('\0'))
        words << QString::fromUtf8(word);
    return words;
}

QHash<qint32, Process> processTable() {
    return readTable("/proc", systemBootTime());
}

std::optional<QString> executable(qint32 pid) {
    return readLink(procPath(pid, "exe"));
}

std::optional<QStringList> arguments(qint32 pid) {
    auto data = readSmall(procPath(pid, "cmdline"));
    if (!data)
        return std::nullopt;
    return parseCommandLine(*data);
}

std::optional<QString> workingDirectory(qint32 pid) {
    auto path = readLink(procPath(pid, "cwd"));
    if (!path || path->isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QString> outerApp(const QString& path) {
    if (!path.contains(".app/Contents/"))
        return std::nullopt;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts))
        if (part.endsWith(".app"))
            return part;
    return std::nullopt;
}

std::optional<bool> ttyIsRaw(const QString& device) {
    const int fd =
        ::open(QFile::encodeName(device).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    termios attributes;
    const bool read = ::tcgetattr(fd, &attributes) == 0;
    ::close(fd);
    if (!read)
        return std::nullopt;
    // Line editing and echo must both be off; one of them alone is not raw mode.
    return (attributes.c_lflag & (ICANON | ECHO)) == 0;
}

std::optional<bool> active(qint32 pid) {
    auto sample = [pid]() -> std::optional<quint64> {
        auto stat = readSmall(procPath(pid, "stat"));
        return stat ? processorTicks(*stat) : std::nullopt;
    };
    auto first = sample();
    if (!first)
        return std::nullopt;
    ::usleep(activeSampleInterval);
    auto second = sample();
    if (!second)
        return std::nullopt;
    // A lower second sample means the id now belongs to another process: it cannot be told.
    if (*second < *first)
        return std::nullopt;
    const double nanoseconds = static_cast<double>(*second - *first) * 1e9 / clockTicks();
    // The limit is one millisecond of processor time, less than one tick at 100 ticks per second,
    // so any increase counts there.
    return nanoseconds > 1'000'000;
}

bool hasExited(qint32 pid) {
    if (::kill(pid, 0) != 0 && errno == ESRCH)
        return true;
    auto stat = readSmall(procPath(pid, "stat"));
    if (!stat)
        return true; // reaped since the signal check
    auto fields = statFields(*stat);
    // A zombie still answers the signal check above, so the state letter decides. Text that cannot
    // be split counts as not exited.
    return fields && !fields->isEmpty() && (fields->front() == "Z" || fields->front() == "X");
}

std::optional<QString> realPath(const QString& path) {
    char buffer[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), buffer))
        return std::nullopt;
    return QFile::decodeName(buffer);
}

std::optional<QString> folder(const std::optional<QString>& told,
                              const std::optional<QString>& current) {
    if (!told)
        return current;
    QString expanded = *told;
    if (expanded == "~" || expanded.startsWith("~/"))
        expanded = QDir::homePath() + expanded.mid(1);
    QString path;
    if (expanded.startsWith('/'))
        path = expanded;
    else if (current)
        path = *current + "/" + expanded;
    else
        return std::nullopt;
    QStringList parts;
    for (const QString& part : path.split('/', Qt::SkipEmptyParts))
        if (part != ".")
            parts << part;
    // Dropping ".." by text would go wrong behind a link, so the system resolves the path; without
    // it, links stay as written and the folder only has to exist.
    if (parts.contains(".."))
        return realPath(path);
    const QString joined = "/" + parts.join('/');
    if (!realPath(joined))
        return std::nullopt;
    return joined;
}

bool toldFolderUncertain(const std::optional<QString>& told,
                         const std::optional<QString>& resolved) {
    if (!told)
        return false;
    if (told->split('/').contains(".."))
        return true;
    if (!resolved)
        return true;
    auto real = realPath(*resolved);
    if (!real)
        return true;
    // A difference means a link lies on the path, so the process may name the same folder in
    // another way.
    return *real != *resolved;
}

bool onPath(const QString& command, const Environment& environment) {
    // Empty PATH entries, which a shell reads as the current folder, are skipped.
    for (const QString& entry : environment.value("PATH").split(':', Qt::SkipEmptyParts)) {
        QFileInfo info(entry + "/" + command);
        if (info.isFile() && info.isExecutable())
            return true;
    }
    return false;
}

} // namespace AgentSessionScanner

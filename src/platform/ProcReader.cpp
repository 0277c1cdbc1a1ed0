/*
 * Reads process, terminal and lock facts from /proc and /sys and turns them into small value
 * types. Readers fetch the bytes, and separate parsers such as `parseStat` and `parseLockLine`
 * take plain text, so they work without a live process. Both parsers cut a line with `words` and
 * convert its decimal fields with `number`, and a field that does not fit makes the whole result
 * none. The boot time and the tick rate are computed on first use and kept for the run.
 */
#include "platform/ProcReader.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace ProcReader {

namespace {

QByteArray path(pid_t pid, const char* name) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "/proc/%d/%s", pid, name);
    return buffer;
}

// Reads until read returns 0 rather than asking for the size first, because files under /proc
// usually report a size of 0. A failure midway drops what was read so far.
std::optional<QByteArray> readWhole(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray data;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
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

// The whole field must be a number in T's range: "12x", "+5", blanks and an empty field give none,
// and a minus sign is accepted only for signed types.
template <typename T> std::optional<T> number(std::string_view field) {
    T value{};
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.empty())
        return std::nullopt;
    return value;
}

// The first `count` words of the text, split at any of the separators.
std::vector<std::string_view> words(std::string_view text, std::size_t count,
                                    const char* separators) {
    // The views point into the caller's text, which must outlive them. Runs of separators count as
    // one, so no word is empty; fewer than `count` words come back when the text ends early.
    std::vector<std::string_view> out;
    while (out.size() < count) {
        const auto start = text.find_first_not_of(separators);
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const auto end = text.find_first_of(separators);
        out.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    return out;
}

} // namespace

std::optional<Stat> parseStat(std::string_view text) {
    // The first " (" and the last ")" bound the name, so "7 (a) b) S 1 7" has the name "a) b" and
    // its fields start at S.
    const auto open = text.find(" (");
    const auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    const auto pid = number<pid_t>(text.substr(0, open));
    // Fields after the name, from the state (field 3 of the file) on.
    const std::vector<std::string_view> fields = words(text.substr(close + 1), 20, " \n");
    if (!pid || fields.size() < 20 || fields[0].size() != 1)
        return std::nullopt;
    // Index n here is field n + 3 of the file: 1 is the parent (field 4), 11 and 12 are user and
    // system time (14 and 15), and 19 is the start time (22).
    const auto parent = number<pid_t>(fields[1]);
    const auto group = number<pid_t>(fields[2]);
    // The kernel prints this number signed, so it is parsed signed and then converted.
    const auto tty = number<std::int64_t>(fields[4]);
    const auto foreground = number<pid_t>(fields[5]);
    const auto user = number<std::uint64_t>(fields[11]);
    const auto system = number<std::uint64_t>(fields[12]);
    const auto start = number<std::uint64_t>(fields[19]);
    if (!parent || !group || !tty || !foreground || !user || !system || !start)
        return std::nullopt;
    Stat out;
    out.pid = *pid;
    out.parent = *parent;
    out.group = *group;
    out.ttyNumber = static_cast<std::uint64_t>(*tty);
    out.foreground = *foreground;
    out.state = fields[0].front();
    out.processorTicks = *user + *system;
    out.startTicks = *start;
    return out;
}

std::optional<Stat> stat(pid_t pid) {
    // One read into a stack buffer is enough: the 22 fields needed lie at the front of the line,
    // so a cut tail does not matter.
    char buffer[1024];
    const int fd = ::open(path(pid, "stat").constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const ssize_t size = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    // A process that ends after the open makes the read fail or return nothing.
    if (size <= 0)
        return std::nullopt;
    return parseStat(std::string_view(buffer, static_cast<std::size_t>(size)));
}

std::vector<pid_t> processes() {
    std::vector<pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (dirent* entry = ::readdir(proc)) {
        // Process folders are the entries named by a number, and no id starts with 0; this skips
        // "self", "sys" and the like before any parsing.
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        if (auto pid = number<pid_t>(entry->d_name))
            out.push_back(*pid);
    }
    ::closedir(proc);
    return out;
}

std::optional<uid_t> owner(pid_t pid) {
    struct stat info {};
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "/proc/%d", pid);
    if (::stat(buffer, &info) != 0)
        return std::nullopt;
    return info.st_uid;
}

std::optional<QByteArray> file(pid_t pid, const char* name) {
    return readWhole(path(pid, name).constData());
}

QString bootId() {
    const auto id = readWhole("/proc/sys/kernel/random/boot_id");
    return id ? QString::fromLatin1(id->trimmed()) : QString();
}

std::optional<QString> link(pid_t pid, const char* name) {
    // The extra 32 bytes leave room for the " (deleted)" mark behind a path of full length.
    // readlink adds no terminator, so the string is built from the returned length.
    char buffer[PATH_MAX + 32];
    const ssize_t n = ::readlink(path(pid, name).constData(), buffer, sizeof buffer);
    if (n <= 0)
        return std::nullopt;
    return withoutDeletedMark(QString::fromUtf8(buffer, static_cast<int>(n)));
}

QStringList commandLine(const QByteArray& data) {
    QStringList words;
    if (data.isEmpty())
        return words;
    // Each argument ends with a NUL, so just the last one is dropped before splitting:
    // "ls\0\0-l\0" gives "ls", "" and "-l". Without the chop an extra empty word would follow.
    QByteArray body = data;
    if (body.endsWith('\0'))
        body.chop(1);
    for (const QByteArray& word : body.split('\0'))
        words << QString::fromUtf8(word);
    return words;
}

std::optional<QString> ttyPath(std::uint64_t number) {
    if (number == 0)
        return std::nullopt;
    // The major number sits in bits 8 to 19; the minor has its low 8 bits at the bottom and the
    // rest from bit 20 up. 34817 is 0x8801: major 136, minor 1, so /dev/pts/1.
    const quint32 major = (number >> 8) & 0xfff;
    const quint32 minor = (number & 0xff) | ((number >> 12) & 0xfff00);
    // Eight majors of 256 minors each number the pseudo terminals in one row: major 137, minor 0
    // is /dev/pts/256.
    if (major >= 136 && major <= 143)
        return "/dev/pts/" + QString::number((major - 136) * 256 + minor);
    // Major 4 is shared: minors below 64 are virtual consoles, the others serial ports, so minor
    // 64 is /dev/ttyS0.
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
    // The link leads to the device's folder in /sys, whose last part is the device name: a target
    // ending in "/ttyUSB0" gives /dev/ttyUSB0.
    const QString target = QString::fromUtf8(buffer, static_cast<int>(n));
    return "/dev/" + target.mid(target.lastIndexOf('/') + 1);
}

std::optional<TerminalFile> terminalFile(pid_t pid, std::uint64_t ttyNumber) {
    if (ttyNumber == 0)
        return std::nullopt;
    const unsigned major = (ttyNumber >> 8) & 0xfff;
    const unsigned minor = (ttyNumber & 0xff) | ((ttyNumber >> 12) & 0xfff00);
    // The stat file and `dev_t` pack the two numbers differently, so the number is taken apart and
    // rebuilt before it is compared with `st_rdev`.
    const dev_t device = makedev(major, minor);
    for (const char* stream : {"fd/0", "fd/1", "fd/2"}) {
        // stat follows the descriptor's link to what is open there. A stream redirected to a file
        // or pipe does not match, and the next one is tried.
        struct stat info {};
        if (::stat(path(pid, stream).constData(), &info) == 0 && S_ISCHR(info.st_mode) &&
            info.st_rdev == device)
            return TerminalFile{info.st_dev, info.st_rdev};
    }
    return std::nullopt;
}

std::optional<LockedFile> parseLockLine(std::string_view line) {
    // "1: FLOCK  ADVISORY  WRITE 26428 fe:00:10953604 0 EOF"; a waiter's line has "->".
    const std::vector<std::string_view> fields = words(line, 6, " \t");
    // A waiter's "->" takes the second place and shifts the other fields, so it is tested by
    // position.
    if (fields.size() < 6 || fields[1] == "->" || fields[3] != "WRITE")
        return std::nullopt;
    const std::string_view file = fields[5];
    const auto first = file.find(':');
    const auto second = file.find(':', first == std::string_view::npos ? 0 : first + 1);
    if (first == std::string_view::npos || second == std::string_view::npos)
        return std::nullopt;
    // Device numbers are hexadecimal and the inode is decimal: "fe:00:10953604" is major 254,
    // minor 0, inode 10953604.
    unsigned major = 0, minor = 0;
    const std::string_view majorText = file.substr(0, first);
    const std::string_view minorText = file.substr(first + 1, second - first - 1);
    const auto inode = number<std::uint64_t>(file.substr(second + 1));
    if (std::from_chars(majorText.data(), majorText.data() + majorText.size(), major, 16).ec !=
            std::errc() ||
        std::from_chars(minorText.data(), minorText.data() + minorText.size(), minor, 16).ec !=
            std::errc() ||
        !inode)
        return std::nullopt;
    return LockedFile{makedev(major, minor), static_cast<ino_t>(*inode)};
}

// Lines that give no lock are skipped, the empty piece behind the last newline among them. A file
// with several write locks appears once for each.
std::vector<LockedFile> writeLocks() {
    std::vector<LockedFile> out;
    const auto data = readWhole("/proc/locks");
    if (!data)
        return out;
    for (const QByteArray& line : data->split('\n'))
        if (auto lock = parseLockLine(std::string_view(line.constData(), size_t(line.size()))))
            out.push_back(*lock);
    return out;
}

QString withoutDeletedMark(const QString& link) {
    static const QString mark = QStringLiteral(" (deleted)");
    return link.endsWith(mark) ? link.left(link.size() - mark.size()) : link;
}

double bootTime() {
    // The lambda runs once, and its result is kept even when it is the 0.0 of a failed read.
    // "btime " is six characters long, hence mid(6).
    static const double boot = [] {
        const auto data = readWhole("/proc/stat");
        if (!data)
            return 0.0;
        for (const QByteArray& line : data->split('\n'))
            if (line.startsWith("btime "))
                return line.mid(6).trimmed().toDouble();
        return 0.0;
    }();
    return boot;
}

long clockTicks() {
    static const long ticks = [] {
        // sysconf returns -1 on failure; the fallback keeps the result positive, so callers can
        // divide by it.
        const long value = sysconf(_SC_CLK_TCK);
        return value > 0 ? value : 100;
    }();
    return ticks;
}

} // namespace ProcReader

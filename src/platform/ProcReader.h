#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The kernel's process files under /proc, read with plain system calls (this runs for every
// process of the machine on each session scan): the one reader behind stopping a child's tree
// and finding running agent sessions. Nothing here fails loudly: a process that is gone, or a
// file that cannot be read, gives none.
namespace ProcReader {

// The fields of /proc/<pid>/stat that the system uses.
struct Stat {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    std::uint64_t ttyNumber = 0;      // 0: no controlling terminal
    pid_t foreground = 0;             // the foreground process group of that terminal
    char state = 0;                   // 'R', 'S', 'Z', ...
    std::uint64_t processorTicks = 0; // user and system time, in clock ticks
    std::uint64_t startTicks = 0;     // clock ticks after boot
};

// One line of /proc/<pid>/stat; the command name in parentheses may hold ")" and blanks.
std::optional<Stat> parseStat(std::string_view text);
std::optional<Stat> stat(pid_t pid);
// The ids of every process, in the order /proc lists them.
std::vector<pid_t> processes();
// The owner of /proc/<pid>: the process's effective user.
std::optional<uid_t> owner(pid_t pid);
// A small file of the process (stat, cmdline, ...), read whole.
std::optional<QByteArray> file(pid_t pid, const char* name);
// A link of the process (exe, cwd) without the kernel's " (deleted)" mark.
std::optional<QString> link(pid_t pid, const char* name);

// The words of /proc/<pid>/cmdline; empty arguments stay.
QStringList commandLine(const QByteArray& data);
// The device path of a terminal number (0 gives none).
std::optional<QString> ttyPath(std::uint64_t number);

// The controlling terminal of a process as the file system knows it, read from the first of its
// standard streams open on it: the file system that holds it (each pty name space mounts a devpts
// of its own) and the terminal's device. The same number in another pty name space is another
// terminal; only the first field tells them apart. None when no stream is open on it, or the
// process is not ours to look at.
struct TerminalFile {
    dev_t fileSystem = 0;
    dev_t device = 0;
    bool operator==(const TerminalFile&) const = default;
};
std::optional<TerminalFile> terminalFile(pid_t pid, std::uint64_t ttyNumber);

// A file some process holds a write lock on (flock or fcntl), from /proc/locks.
struct LockedFile {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const LockedFile&) const = default;
};
std::vector<LockedFile> writeLocks();
// One line of /proc/locks; none for a waiter's line, a read lock or a line it cannot read.
std::optional<LockedFile> parseLockLine(std::string_view line);
// A link target without the kernel's " (deleted)" mark.
QString withoutDeletedMark(const QString& link);

// The boot time in seconds since 1970, read once per run so start times (and ids made from them)
// stay the same from one read to the next.
double bootTime();
long clockTicks();
// The kernel's id of this boot; empty where it cannot be read.
QString bootId();

} // namespace ProcReader

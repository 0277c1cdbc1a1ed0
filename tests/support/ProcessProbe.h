#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <vector>

// True while the process runs: listed in /proc and not a zombie waiting to be reaped.
bool alive(pid_t pid);

// A process told apart from a later one the kernel gives the same id: pids wrap round quickly on
// a busy machine, and a test that looks late would find (and kill) a stranger.
struct StartedProcess {
    pid_t pid = 0;
    std::uint64_t startTicks = 0;
};

// The process under the id now; none when there is none.
std::optional<StartedProcess> started(pid_t pid);
// From a copy of its /proc/<pid>/stat line, taken while it ran (a test's script saves one).
std::optional<StartedProcess> startedFromStat(const QByteArray& line);
// True while that very process runs: not gone, not a zombie, its id not handed on.
bool alive(const StartedProcess& process);
// True when the process has the signal ignored (its SigIgn mask in /proc).
bool ignores(pid_t pid, int signal);
// Signals that very process, through a descriptor of its own; false when its id names no process
// now or another one.
bool sendSignal(const StartedProcess& process, int signal);

// The running processes with the marker as one of their arguments (a word a test gives its tree).
std::vector<StartedProcess> startedWith(const QByteArray& marker);
std::vector<pid_t> processesWith(const QByteArray& marker);

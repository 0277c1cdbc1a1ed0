#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <sys/types.h>
#include <vector>

// Stops a child with all its descendants: SIGTERM to the deepest first, SIGKILL after a grace.
// The table comes from /proc (one pass, no child process), which also gives each process's start
// time: the delayed SIGKILL goes only to ids that still belong to the process that was listed.
namespace ProcessTree {

struct Entry {
    pid_t pid = 0;
    pid_t parent = 0;
    pid_t group = 0;
    std::uint64_t startTime = 0; // clock ticks since boot; 0 when unknown
};

// The grace before SIGKILL that every caller uses (2 s unless a test changes it).
std::chrono::milliseconds defaultGrace();
void setDefaultGrace(std::chrono::milliseconds grace);

// The family in a listing of `ps -axo pid=,ppid=`: the given id, then its children in listing
// order, then theirs (breadth first). Lines that do not hold exactly two numbers are skipped.
std::vector<pid_t> parseListing(std::string_view listing, pid_t pid);

// Every process of the system, from /proc.
std::vector<Entry> readProcessTable();

// The given process (when listed) and its descendants breadth first, then the members of the
// process group that it leads with their descendants: a grandchild whose parent has exited is
// re-parented away but stays in the group of the child we started.
std::vector<Entry> familyIn(const std::vector<Entry>& table, pid_t pid);

// familyIn of the live table, as ids; the given id first when it is alive.
std::vector<pid_t> family(pid_t pid);

// The start time of a live (or not yet reaped) process.
std::optional<std::uint64_t> startTime(pid_t pid);

// Sends SIGTERM to the family last first, and schedules SIGKILL to the same ids in the same
// order after the grace on the blocking executor, skipping ids that now name another process.
// Returns at once with the ids in the order they were signalled. Callable from any thread.
std::vector<pid_t> terminate(pid_t pid, std::chrono::milliseconds grace = defaultGrace());

// The same for a family listed earlier (the given process first). Both signals skip an entry
// whose id now names a process with another start time.
std::vector<pid_t> terminate(const std::vector<Entry>& family,
                             std::chrono::milliseconds grace = defaultGrace());

} // namespace ProcessTree

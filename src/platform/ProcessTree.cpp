/*
 * Finds the processes that belong to a child and ends them, first with SIGTERM and, after a grace
 * period, with SIGKILL. A snapshot of the process table goes through `familyIn`, which gathers
 * descendants and members of the child's process group, and `terminate` signals the result in
 * reverse order. Each snapshot entry carries a start time, which is compared again before a signal
 * goes out because the system reuses process ids.
 */
#include "platform/ProcessTree.h"

#include "platform/Blocking.h"
#include "platform/ProcReader.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <unistd.h>

namespace ProcessTree {

namespace {

// Atomic, so the grace can be read and set from different threads without a lock.
std::atomic<std::int64_t> graceMs{2000};

// from_chars rejects a leading plus, so it is removed first: "+5" gives 5, while "+" alone becomes
// empty and gives none.
std::optional<std::int32_t> readInt32(std::string_view field) {
    if (!field.empty() && field.front() == '+')
        field.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size() || field.empty())
        return std::nullopt;
    return value;
}

// The fields of a line separated by runs of spaces, at most `limit` of them.
std::vector<std::string_view> fields(std::string_view text,
                                     std::size_t limit = std::string_view::npos) {
    std::vector<std::string_view> out;
    while (!text.empty() && out.size() < limit) {
        auto start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        auto end = text.find(' ');
        out.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    return out;
}

// Breadth-first walk over parent links; ids already collected are not walked twice, so a
// listing whose links form a loop still ends.
template <typename Children>
void collect(pid_t root, const Children& children, std::set<pid_t>& seen, std::vector<pid_t>& out) {
    // `seen` is shared between calls, so a root that an earlier walk reached adds nothing.
    if (!seen.insert(root).second)
        return;
    // `out` is both result and queue. Starting at its old end walks just the ids added by this
    // call, and a parent always lands before the children found through it.
    std::size_t next = out.size();
    out.push_back(root);
    for (; next < out.size(); ++next) {
        auto found = children.find(out[next]);
        if (found == children.end())
            continue;
        for (pid_t child : found->second)
            if (seen.insert(child).second)
                out.push_back(child);
    }
}

std::optional<Entry> readStat(pid_t pid) {
    const auto stat = ProcReader::stat(pid);
    if (!stat)
        return std::nullopt;
    return Entry{stat->pid, stat->parent, stat->group, stat->startTicks};
}

// A start time of 0 means unknown, and the signal is then sent without the comparison.
void signalIfSame(const Entry& entry, int signal) {
    if (entry.startTime != 0) {
        auto now = startTime(entry.pid);
        if (!now || *now != entry.startTime)
            return; // ended, or the id now names another process
    }
    ::kill(entry.pid, signal);
}

} // namespace

std::chrono::milliseconds defaultGrace() {
    return std::chrono::milliseconds(graceMs.load());
}

void setDefaultGrace(std::chrono::milliseconds grace) {
    graceMs.store(grace.count());
}

// Expects a process id and its parent's id on each line: "12 10" and "13 12" with pid 10 give 10,
// 12, 13. The root is returned even when the listing lacks it.
std::vector<pid_t> parseListing(std::string_view listing, pid_t pid) {
    std::map<pid_t, std::vector<pid_t>> children;
    while (!listing.empty()) {
        auto newline = listing.find('\n');
        std::string_view line = listing.substr(0, newline);
        listing.remove_prefix(newline == std::string_view::npos ? listing.size() : newline + 1);
        std::vector<std::int32_t> numbers;
        for (std::string_view field : fields(line))
            if (auto number = readInt32(field))
                numbers.push_back(*number);
        // Words that are not numbers were dropped above, so a header line yields no numbers and is
        // skipped.
        if (numbers.size() == 2)
            children[numbers[1]].push_back(numbers[0]);
    }
    std::set<pid_t> seen;
    std::vector<pid_t> out;
    collect(pid, children, seen, out);
    return out;
}

std::vector<Entry> readProcessTable() {
    std::vector<Entry> table;
    // A process may end between the listing and this read; it is then left out of the table.
    for (pid_t pid : ProcReader::processes())
        if (auto entry = readStat(pid))
            table.push_back(*entry);
    return table;
}

std::vector<Entry> familyIn(const std::vector<Entry>& table, pid_t pid) {
    std::map<pid_t, std::vector<pid_t>> children;
    std::map<pid_t, const Entry*> byId;
    for (const Entry& entry : table) {
        children[entry.parent].push_back(entry.pid);
        // The pointers refer to elements of `table`, which does not change during this call.
        byId[entry.pid] = &entry;
    }
    std::set<pid_t> seen;
    std::vector<pid_t> ids;
    if (byId.count(pid))
        collect(pid, children, seen, ids);
    // A descendant whose parent has ended is attached to another process, so parent links no
    // longer lead to it. If it is still in the child's group, this pass finds it, along with its
    // own children.
    for (const Entry& entry : table)
        if (entry.group == pid)
            collect(entry.pid, children, seen, ids);
    std::vector<Entry> out;
    out.reserve(ids.size());
    // `at` finds each id: the first walk starts only from a listed pid, and all others come from
    // table entries.
    for (pid_t id : ids)
        out.push_back(*byId.at(id));
    return out;
}

std::vector<pid_t> family(pid_t pid) {
    std::vector<pid_t> ids;
    for (const Entry& entry : familyIn(readProcessTable(), pid))
        ids.push_back(entry.pid);
    return ids;
}

std::optional<std::uint64_t> startTime(pid_t pid) {
    if (auto entry = readStat(pid))
        return entry->startTime;
    return std::nullopt;
}

std::vector<pid_t> terminate(pid_t pid, std::chrono::milliseconds grace) {
    // kill treats 0 and negative ids as whole process groups, or as every process for -1, so they
    // are turned away here.
    if (pid <= 0)
        return {};
    // An empty family with a readable /proc means the child and its group are gone, and nothing is
    // signalled.
    std::vector<Entry> members = familyIn(readProcessTable(), pid);
    if (members.empty() && ::access("/proc/self/stat", R_OK) != 0)
        members.push_back(Entry{pid, 0, 0, 0}); // no process table: the child alone, unchecked
    return terminate(members, grace);
}

std::vector<pid_t> terminate(const std::vector<Entry>& family, std::chrono::milliseconds grace) {
    // Reversing the breadth-first order puts children before their parents within one walk: 10,
    // 12, 13 is signalled as 13, 12, 10.
    std::vector<Entry> order(family.rbegin(), family.rend());
    std::vector<pid_t> signalled;
    for (const Entry& entry : order) {
        signalIfSame(entry, SIGTERM);
        // The id is listed whether or not `signalIfSame` sent anything, so the result names the
        // family rather than the signals delivered.
        signalled.push_back(entry.pid);
    }
    // The callback holds its own copy of the entries and so does not depend on this call's locals.
    // With an empty family nothing is scheduled.
    if (!order.empty())
        Blocking::after(grace, [order] {
            // The start times are compared again here, so an id that passed to a new process
            // during the grace is spared.
            for (const Entry& entry : order)
                signalIfSame(entry, SIGKILL);
        });
    return signalled;
}

} // namespace ProcessTree

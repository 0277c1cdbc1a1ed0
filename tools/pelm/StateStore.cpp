/*
 * Keeps JSON documents on disk for processes that run at the same time. Each public read, change
 * or append makes sure the folder exists, takes an exclusive lock on a separate lock file and then
 * does its work; loadLocked and saveLocked rely on their caller holding that lock. Saving goes
 * through a temporary file and a rename, which is why the lock cannot sit on the document itself:
 * the rename replaces that file.
 */
#include "StateStore.h"

#include "DemoAccount.h"
#include "Failure.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string envValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string readWhole(int fd) {
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
}

// write may take only part of the bytes, so each round goes on from `done`: if 60 of 100 bytes are
// taken, the next call offers the last 40.
void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure(ExitStatus::failed,
                          std::string("Could not write state: ") + std::strerror(errno));
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    out << in.rdbuf();
    bytes = out.str();
    return true;
}

void createPrivateFolder(const std::string& path) {
    if (path.empty())
        return;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return;
    // Parents come first: for /a/b/c with only /a present, the calls go down to /a, then make /a/b
    // and /a/b/c. The test for slash > 0 ends the descent at the root.
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0)
        createPrivateFolder(path.substr(0, slash));
    // EEXIST is no error, since a parallel run may create the folder between the stat and the
    // mkdir.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        throw Failure(ExitStatus::failed, "Could not create " + path + ": " + std::strerror(errno));
}

void writeFileAtomically(const std::string& path, const std::string& bytes) {
    const auto slash = path.find_last_of('/');
    createPrivateFolder(path.substr(0, slash));
    // rename works only within one file system, so the temporary is made beside its target.
    // mkstemp replaces the XXXXXX in this string, which is then the name to rename or unlink.
    std::string temporary = path.substr(0, slash + 1) + ".pelm-XXXXXX";
    int fd = ::mkstemp(temporary.data()); // created 0600
    if (fd < 0)
        throw Failure(ExitStatus::failed, "Could not write " + path + ": " + std::strerror(errno));
    try {
        // The bytes are synced before the rename, so the final name is not given to a file whose
        // contents are still on their way to disk.
        writeAll(fd, bytes);
        ::fsync(fd);
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw Failure(ExitStatus::failed, "Could not write " + path + ": " + std::strerror(errno));
    }
}

// Holds the exclusive lock for as long as the object lives. Each Lock opens the file anew, and
// flock treats separate opens as rivals even within one process, so a change passed to update must
// not call read, update or appendLine on the same store: it would wait for itself for ever.
class StateStore::Lock {
public:
    explicit Lock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            throw Failure(ExitStatus::failed, "Could not lock the stand-in state: " +
                                                  std::string(std::strerror(errno)));
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~Lock() {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    int fd_ = -1;
};

std::string StateStore::defaultFolder() {
    std::string own = envValue("PELM_STANDIN_HOME");
    if (!own.empty())
        return own;
    std::string state = envValue("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is passed over, so the folder does not depend on the directory the
    // command is started in.
    if (!state.empty() && state[0] == '/')
        return state + "/pelm-standin";
    return envValue("HOME") + "/.local/state/pelm-standin";
}

StateStore::StateStore(std::string folder)
    : StateStore(std::move(folder), "state", DemoAccount::seededState) {}

StateStore::StateStore(std::string folder, std::string name, std::function<Json()> seed)
    : folder_(std::move(folder)), name_(std::move(name)), seed_(std::move(seed)) {
    // Trailing slashes go, so path() joins with a single one; a lone "/" is kept.
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
}

void StateStore::ensureFolder() {
    createPrivateFolder(folder_);
}

Json StateStore::loadLocked() {
    int fd = ::open(path(name_ + ".json").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Json seeded = seed_();
        saveLocked(seeded);
        return seeded;
    }
    std::string bytes = readWhole(fd);
    ::close(fd);
    try {
        Json state = Json::parse(bytes);
        if (state.isObject()) {
            // A state written by an older stand-in gains the parts it lacks.
            const Json seeded = seed_();
            // Only missing top-level names are filled in; parts already there keep their contents.
            // The additions reach the disk with the next update, as a plain read does not save
            // them.
            for (const auto& [name, value] : seeded.toObject())
                if (!state.find(name))
                    state[name] = value;
            return state;
        }
    } catch (const JsonError&) {
    }
    throw Failure(ExitStatus::failed, "The stand-in state file " + path(name_ + ".json") +
                                          " is damaged. Remove it to start over.");
}

void StateStore::saveLocked(const Json& state) {
    Json::WriteOptions options;
    options.pretty = true;
    options.escapeSlash = false;
    writeFileAtomically(path(name_ + ".json"), state.write(options) + "\n");
}

Json StateStore::read() {
    ensureFolder();
    Lock lock(path(name_ + ".lock"));
    return loadLocked();
}

// One lock spans the load, the change and the save. With a lock for each step, two parallel runs
// could start from the same document and the later save would drop the earlier change.
Json StateStore::update(const std::function<void(Json& state)>& change) {
    ensureFolder();
    Lock lock(path(name_ + ".lock"));
    Json state = loadLocked();
    change(state);
    saveLocked(state);
    return state;
}

void StateStore::appendLine(const std::string& name, const Json& line) {
    ensureFolder();
    Lock lock(path(name_ + ".lock"));
    int fd = ::open(path(name).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    Json::WriteOptions options;
    options.escapeSlash = false;
    // A failed write is dropped here, so a log line that cannot be written does not turn a working
    // command into a failed one.
    try {
        writeAll(fd, line.write(options) + "\n");
    } catch (const Failure&) {
    }
    ::close(fd);
}

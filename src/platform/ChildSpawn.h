#pragma once

#include "platform/ChildProcess.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

// The launch of one child, apart from watching it: its program found on its own PATH, its
// argument and environment texts, its three standard streams, and the spawn itself.
namespace ChildSpawn {

// An owned file descriptor, closed when dropped.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

// The spec's environment with its changes applied.
Environment environmentOf(const ChildProcess::Spec& spec);

// A bare name is looked up on the child's own PATH, not the application's.
std::optional<std::string> resolveProgram(const QString& program, const Environment& environment);

// argv and envp for the spawn; the texts stay put while the pointers are in use.
struct CommandLine {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;

    static CommandLine of(const ChildProcess::Spec& spec, const Environment& environment);
    static std::vector<char*> pointers(std::vector<std::string>& texts);
};

// The three standard streams of one child: our ends close-on-exec, the child's ends moved to 0,
// 1 and 2 by the spawn and closed here once it has started.
struct Pipes {
    Fd outRead, outWrite, errRead, errWrite, inRead, inWrite;

    // 0, or the errno of what failed: a pipe, or /dev/null (then *nullDevice is set).
    int open(const ChildProcess::Spec& spec, bool* nullDevice);
    void closeChildEnds();
};

// Starts the child in a process group of its own, with default signal handling and no blocked
// signals; 0 or the spawn's error.
int spawn(const std::string& path, CommandLine& line, const Pipes& pipes,
          const QString& workingDirectory, pid_t* pid);

} // namespace ChildSpawn

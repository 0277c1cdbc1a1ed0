// A small process tree for the process tests: `tree P [ignore-term] [marker]` starts Q and then
// R, and Q starts S; every process then waits until a signal ends it. With ignore-term every
// process ignores SIGTERM. Each process keeps the same arguments after its role, so a marker
// names the whole tree in /proc.
#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

static char** arguments;
static int argumentCount;

static void start(const char* role) {
    if (fork() != 0)
        return;
    std::vector<char*> argv{arguments[0], const_cast<char*>(role)};
    for (int i = 2; i < argumentCount; ++i)
        argv.push_back(arguments[i]);
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
}

int main(int argc, char** argv) {
    arguments = argv;
    argumentCount = argc;
    const std::string role = argc > 1 ? argv[1] : "P";
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "ignore-term") == 0)
            std::signal(SIGTERM, SIG_IGN);
    if (role == "P") {
        start("Q");
        usleep(50 * 1000); // Q is listed before R
        start("R");
    } else if (role == "Q") {
        start("S");
    }
    for (;;)
        pause();
}

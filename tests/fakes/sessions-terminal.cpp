// A stand-in terminal application: copied under a terminal's name, it runs its arguments as a
// child on a new pseudo-terminal and drains the output until the child ends.
#include <cerrno>
#include <csignal>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

static pid_t child = -1;

static void forward(int signal) {
    if (child > 0)
        kill(child, signal);
}

int main(int argc, char** argv) {
    if (argc < 2)
        return 64;
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    int master = -1;
    child = forkpty(&master, nullptr, nullptr, nullptr);
    if (child < 0)
        return 1;
    if (child == 0) {
        execvp(argv[1], argv + 1);
        _exit(127);
    }
    signal(SIGTERM, forward);
    signal(SIGHUP, forward);
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}

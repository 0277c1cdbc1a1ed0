// A stand-in coding agent: copied under an agent's name, it sits in the foreground of its
// terminal in raw mode until it is signalled. Environment switches:
//   AGENT_FAKE_LINE=1        leave the terminal in line mode
//   AGENT_FAKE_BACKGROUND=1  leave the terminal's foreground process group
//   AGENT_FAKE_SPAWN=<path>  also start that program on the same terminal (a nested agent)
//   AGENT_FAKE_PIDS=<file>   append this process id to the file
//   AGENT_FAKE_SPIN=1        keep the processor busy
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

int main(int, char**) {
    // Nothing outlives the test that started it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (!getenv("AGENT_FAKE_LINE") && isatty(0)) {
        termios attributes;
        if (tcgetattr(0, &attributes) == 0) {
            cfmakeraw(&attributes);
            tcsetattr(0, TCSANOW, &attributes);
        }
    }
    if (getenv("AGENT_FAKE_BACKGROUND")) {
        // A session leader cannot change its group: a child leaves, the leader becomes a shell
        // stand-in.
        if (fork() != 0) {
            execl("/bin/sleep", "sleep", "1000", static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    }
    if (const char* file = getenv("AGENT_FAKE_PIDS")) {
        const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT, 0600);
        if (fd >= 0) {
            dprintf(fd, "%d\n", getpid());
            close(fd);
        }
    }
    if (const char* spawn = getenv("AGENT_FAKE_SPAWN")) {
        const char* program = strdup(spawn);
        unsetenv("AGENT_FAKE_SPAWN");
        if (fork() == 0) {
            const char* base = strrchr(program, '/');
            execl(program, base ? base + 1 : program, static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    if (getenv("AGENT_FAKE_SPIN")) {
        volatile unsigned long n = 0;
        for (;;)
            n = n + 1;
    }
    for (;;)
        pause();
}

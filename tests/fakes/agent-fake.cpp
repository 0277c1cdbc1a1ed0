// A stand-in coding agent: copied under an agent's name, it sits in the foreground of its
// terminal in raw mode until it is signalled. Environment switches:
//   AGENT_FAKE_LINE=1          leave the terminal in line mode
//   AGENT_FAKE_BACKGROUND=1    leave the terminal's foreground process group
//   AGENT_FAKE_SPAWN=<path>    also start that program on the same terminal (a nested agent)
//   AGENT_FAKE_PIDS=<file>     append this process id to the file
//   AGENT_FAKE_SPIN=1          keep the processor busy
//   AGENT_FAKE_LOG=<file>      append one line with its arguments (space-separated)
//   AGENT_FAKE_CLAUDE_DIR=<dir> write <dir>/sessions/<pid>.json with the session id of
//                              --session-id/--resume and the status "idle"
//   AGENT_FAKE_IGNORE_TERM=1   ignore SIGTERM
//   AGENT_FAKE_SLOW_EXIT=<ms>  on SIGTERM, end only that many milliseconds later
//   AGENT_FAKE_TERM_MARK=<file> with AGENT_FAKE_SLOW_EXIT, make the file once SIGTERM came
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t terminated = 0;
termios original;
bool raw = false;

void noteTermination(int) {
    terminated = 1;
}

void appendLine(const char* file, const std::string& line) {
    const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd >= 0) {
        (void)!write(fd, line.data(), line.size());
        close(fd);
    }
}

} // namespace

int main(int argc, char** argv) {
    // Nothing outlives the test that started it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // What the test runner left behind must not decide how this agent takes SIGTERM.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    signal(SIGTERM, getenv("AGENT_FAKE_IGNORE_TERM") ? SIG_IGN
                    : getenv("AGENT_FAKE_SLOW_EXIT") ? noteTermination
                                                     : SIG_DFL);
    if (!getenv("AGENT_FAKE_LINE") && isatty(0)) {
        termios attributes;
        if (tcgetattr(0, &attributes) == 0) {
            original = attributes;
            raw = true;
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
    if (const char* file = getenv("AGENT_FAKE_PIDS"))
        appendLine(file, std::to_string(getpid()) + "\n");
    std::string session;
    for (int i = 1; i + 1 < argc; ++i)
        if (!strcmp(argv[i], "--session-id") || !strcmp(argv[i], "--resume"))
            session = argv[i + 1];
    if (const char* dir = getenv("AGENT_FAKE_CLAUDE_DIR"); dir && !session.empty()) {
        const std::string folder = std::string(dir) + "/sessions";
        mkdir(dir, 0700);
        mkdir(folder.c_str(), 0700);
        const std::string path = folder + "/" + std::to_string(getpid()) + ".json";
        if (FILE* f = fopen(path.c_str(), "w")) {
            fprintf(f, "{\"pid\":%d,\"sessionId\":\"%s\",\"status\":\"idle\"}", getpid(),
                    session.c_str());
            fclose(f);
        }
    }
    if (const char* log = getenv("AGENT_FAKE_LOG")) {
        std::string line;
        for (int i = 1; i < argc; ++i)
            line += (i > 1 ? " " : "") + std::string(argv[i]);
        appendLine(log, line + "\n");
    }
    if (getenv("AGENT_FAKE_EXIT"))
        return 0;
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
    for (;;) {
        pause();
        if (terminated) {
            if (const char* mark = getenv("AGENT_FAKE_TERM_MARK"))
                appendLine(mark, "");
            usleep(useconds_t(atoi(getenv("AGENT_FAKE_SLOW_EXIT"))) * 1000);
            // As an agent that ends on its own, it gives the terminal back as it found it.
            if (raw)
                tcsetattr(0, TCSANOW, &original);
            _exit(0);
        }
    }
}

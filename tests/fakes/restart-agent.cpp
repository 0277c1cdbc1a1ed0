// A stand-in coding agent for restart tests: copied under an agent's name, it sits in the
// foreground of its terminal in raw mode until it is signalled. Environment switches:
//   RESTART_AGENT_LOG=<file>         append one line with its arguments (space-separated)
//   RESTART_AGENT_CLAUDE_DIR=<dir>   write <dir>/sessions/<pid>.json with the session id of
//                                    --session-id/--resume and the status "idle"
//   RESTART_AGENT_IGNORE_TERM=1      ignore SIGTERM
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // What the test runner left behind must not decide how this agent takes SIGTERM.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    signal(SIGTERM, getenv("RESTART_AGENT_IGNORE_TERM") ? SIG_IGN : SIG_DFL);
    if (isatty(0)) {
        termios attributes;
        if (tcgetattr(0, &attributes) == 0) {
            cfmakeraw(&attributes);
            tcsetattr(0, TCSANOW, &attributes);
        }
    }
    std::string session;
    for (int i = 1; i + 1 < argc; ++i)
        if (!strcmp(argv[i], "--session-id") || !strcmp(argv[i], "--resume"))
            session = argv[i + 1];
    if (const char* dir = getenv("RESTART_AGENT_CLAUDE_DIR"); dir && !session.empty()) {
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
    if (const char* log = getenv("RESTART_AGENT_LOG")) {
        std::string line;
        for (int i = 1; i < argc; ++i)
            line += (i > 1 ? " " : "") + std::string(argv[i]);
        line += "\n";
        const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT, 0600);
        if (fd >= 0) {
            (void)!write(fd, line.data(), line.size());
            close(fd);
        }
    }
    for (;;)
        pause();
}

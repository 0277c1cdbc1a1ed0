#pragma once

#include <benchmark/benchmark.h>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The process-table benchmarks' realistic table: 1,000 extra sleeping processes of this user,
// started once and ended by `sleepingProcessesMain`; and `ps` on that table as the floor.
namespace SleepingProcesses {

inline std::vector<pid_t>& started() {
    static std::vector<pid_t> pids = [] {
        std::vector<pid_t> forked;
        for (int i = 0; i < 1000; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                for (;;)
                    pause();
            }
            if (pid > 0)
                forked.push_back(pid);
        }
        return forked;
    }();
    return pids;
}

// One `ps -axo <columns>` over the table, its output thrown away.
inline void ps(const char* columns) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execlp("ps", "ps", "-axo", columns, static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// The floor's timed loop over `ps -axo <columns>` on the table above.
inline void timePs(benchmark::State& state, const char* columns) {
    started();
    for (auto _ : state)
        ps(columns);
}

inline int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (pid_t pid : started())
        kill(pid, SIGKILL);
    for (pid_t pid : started())
        waitpid(pid, nullptr, 0);
    return 0;
}

} // namespace SleepingProcesses

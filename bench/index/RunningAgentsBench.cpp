// What the bar's Enter on a past session reads of the process table before it starts anything
// (the scan and the agents it leaves out), against `ps -axo pid,ppid,uid,tty,args` on the same
// table, with 1,000 extra sleeping processes of this user so both have a realistic table to walk.
#include "index/SessionOpener.h"
#include "sessions/AgentSessionScanner.h"

#include <QDir>
#include <benchmark/benchmark.h>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<pid_t>& sleepers() {
    static std::vector<pid_t> pids = [] {
        std::vector<pid_t> started;
        for (int i = 0; i < 1000; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                for (;;)
                    pause();
            }
            if (pid > 0)
                started.push_back(pid);
        }
        return started;
    }();
    return pids;
}

void BM_RunningAgents(benchmark::State& state) {
    sleepers();
    const auto environment = AgentSessionScanner::processEnvironment();
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionOpener::runningAgents(QDir::homePath(), environment));
    state.counters["processes"] = static_cast<double>(AgentSessionScanner::processTable().size());
}
BENCHMARK(BM_RunningAgents)->Unit(benchmark::kMillisecond);

void BM_Ps(benchmark::State& state) {
    sleepers();
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            execlp("ps", "ps", "-axo", "pid,ppid,uid,tty,args", static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }
}
BENCHMARK(BM_Ps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (pid_t pid : sleepers())
        kill(pid, SIGKILL);
    for (pid_t pid : sleepers())
        waitpid(pid, nullptr, 0);
    return 0;
}

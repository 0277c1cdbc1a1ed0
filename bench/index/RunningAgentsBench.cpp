// What the bar's Enter on a past session reads of the process table before it starts anything
// (the scan and the agents it leaves out), against `ps -axo pid,ppid,uid,tty,args` on the same
// table, with 1,000 extra sleeping processes of this user so both have a realistic table to walk.
#include "../support/SleepingProcesses.h"
#include "index/SessionOpener.h"
#include "sessions/AgentSessionScanner.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace {

void BM_RunningAgents(benchmark::State& state) {
    SleepingProcesses::started();
    const auto environment = AgentSessionScanner::processEnvironment();
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionOpener::runningAgents(QDir::homePath(), environment));
    state.counters["processes"] = static_cast<double>(AgentSessionScanner::processTable().size());
}
BENCHMARK(BM_RunningAgents)->Unit(benchmark::kMillisecond);

void BM_Ps(benchmark::State& state) {
    SleepingProcesses::timePs(state, "pid,ppid,uid,tty,args");
}
BENCHMARK(BM_Ps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return SleepingProcesses::main(argc, argv);
}

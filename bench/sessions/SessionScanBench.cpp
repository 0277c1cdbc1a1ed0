// A full session scan against `ps -axo pid,ppid,args` on the same machine, with 1,000 extra
// sleeping processes so both have a realistic table to walk.
#include "../support/SleepingProcesses.h"
#include "sessions/AgentSessionScanner.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SessionScan(benchmark::State& state) {
    SleepingProcesses::started();
    const auto environment = AgentSessionScanner::processEnvironment();
    for (auto _ : state)
        benchmark::DoNotOptimize(AgentSessionScanner::scan("/nonexistent", environment, false));
    state.counters["processes"] = static_cast<double>(AgentSessionScanner::processTable().size());
}
BENCHMARK(BM_SessionScan)->Unit(benchmark::kMillisecond);

void BM_ProcessTableOnly(benchmark::State& state) {
    SleepingProcesses::started();
    for (auto _ : state)
        benchmark::DoNotOptimize(AgentSessionScanner::processTable());
}
BENCHMARK(BM_ProcessTableOnly)->Unit(benchmark::kMillisecond);

void BM_Ps(benchmark::State& state) {
    SleepingProcesses::timePs(state, "pid,ppid,args");
}
BENCHMARK(BM_Ps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return SleepingProcesses::main(argc, argv);
}

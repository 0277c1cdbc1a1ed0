// Peak memory of running a child that floods its stderr: what the process layer keeps of the
// stream must stay within its cap however much the child writes.
#include "platform/ChildProcess.h"

#include <QFile>
#include <benchmark/benchmark.h>

namespace {

// The process's peak resident size in kB since the last reset.
long peakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void resetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void FloodedStderr(benchmark::State& state) {
    const long megabytes = state.range(0);
    long peak = 0;
    qsizetype kept = 0;
    for (auto _ : state) {
        resetPeak();
        const long before = peakKilobytes();
        ChildProcess::Spec spec;
        spec.program = QStringLiteral("sh");
        spec.arguments = {QStringLiteral("-c"), QStringLiteral("head -c \"$1\"M /dev/zero >&2"),
                          QStringLiteral("sh"), QString::number(megabytes)};
        const ChildProcess::Result result = ChildProcess(std::move(spec)).run();
        peak = peakKilobytes() - before;
        kept = result.stderrBytes.size();
        if (!result.succeeded())
            state.SkipWithError("the child failed");
    }
    state.counters["peak_growth_MB"] = double(peak) / 1024;
    state.counters["kept_MB"] = double(kept) / (1 << 20);
}
BENCHMARK(FloodedStderr)
    ->Arg(100)
    ->Arg(1500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();

// Wall time of provisioning new keys for N agents at once against the stand-in CLI answering
// every run after 200 ms: the jobs run together, so six should take about as long as one.
#include "BenchSupport.h"
#include "platform/Environment.h"
#include "setup/HarnessRunner.h"
#include "setup/HarnessSetup.h"

#include <QTemporaryDir>
#include <qcorotask.h>

namespace {

const QStringList harnesses{"claude-code", "codex", "opencode", "pi", "hermes"};

void Provisioning(benchmark::State& state) {
    const QByteArray pelm = qgetenv("CORVANE_PELM");
    if (pelm.isEmpty()) {
        state.SkipWithError("set CORVANE_PELM to the stand-in CLI");
        return;
    }
    QTemporaryDir home;
    EnvironmentLock::set("PELM_STANDIN_HOME", home.path().toUtf8());
    EnvironmentLock::set("PELM_STANDIN_SCENARIO", R"({"delay_seconds": 0.2})");
    ResolvedCLI cli;
    cli.path = QString::fromUtf8(pelm);
    cli.searchPath = "/usr/bin:/bin";
    auto runner = HarnessRunner::make({CLIRun::located(cli), {}, std::chrono::seconds(30), {}});
    HarnessSetup::newKeySettleDelay = 0;
    std::vector<HarnessSetup::KeyJob> jobs;
    for (int i = 0; i < state.range(0); ++i) {
        const QString id = harnesses[i % harnesses.size()];
        jobs.push_back({{id}, QStringLiteral("Corvane for Mac (%1)").arg(id)});
    }
    for (auto _ : state) {
        HarnessSetup::Options options;
        options.run = runner->operation();
        QCoro::waitFor(HarnessSetup::createAndConnect(jobs, options));
    }
    state.SetLabel("200 ms a run: one create and one connect per job");
}
BENCHMARK(Provisioning)
    ->Arg(1)
    ->Arg(6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return runBenchmarks(argc, argv);
}

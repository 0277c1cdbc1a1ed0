// What a restart in a WezTerm tab adds before it quits the agent and again before it types: the
// terminal app above the agent, and when a key last came into it, as WezTerm's command line (its
// stand-in here, a shell script) tells; against `ps -axo pid,ppid,args` on the same table, with
// 1,000 extra sleeping processes so both have a realistic table to walk.
#include "../support/SleepingProcesses.h"
#include "platform/Environment.h"
#include "sessions/SessionRestart.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void BM_TabKeysLook(benchmark::State& state) {
    SleepingProcesses::started();
    const QString folder = QDir::tempPath() + "/restart-tab-look-" + QString::number(::getpid());
    QDir().mkpath(folder);
    const QString gui = folder + "/wezterm-gui";
    QFile::copy(qEnvironmentVariable("CORVANE_BUILD_DIR") + "/tests/fakes/sessions-terminal", gui);
    QFile::copy(qEnvironmentVariable("CORVANE_SOURCE_DIR") + "/tests/fakes/wezterm",
                folder + "/wezterm");
    QFile input(folder + "/input-at");
    input.open(QIODevice::WriteOnly);
    input.write("1000\n");
    input.close();
    const QByteArray program = QFile::encodeName(gui);
    const pid_t app = fork();
    if (app == 0) {
        execl(program.constData(), "wezterm-gui", "/bin/sleep", "1000",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    EnvironmentLock::set("RESTART_FAKE_LOG", "/dev/null");
    EnvironmentLock::set("RESTART_FAKE_INPUT_AT", QFile::encodeName(input.fileName()));
    EnvironmentLock::set("RESTART_FAKE_CLIENT_PID", QByteArray::number(app));
    // The agent's place: the sleep on the terminal's pty.
    qint32 agent = 0;
    while (agent == 0) {
        for (const auto& p : AgentSessionScanner::processTable())
            if (p.ppid == app)
                agent = p.pid;
        usleep(10000);
    }
    AgentSession session;
    session.terminalBundle = gui;
    for (auto _ : state) {
        const auto found = SessionRestart::terminalApp(agent, gui);
        if (!found || !SessionRestart::tabKeyAt(session, *found))
            state.SkipWithError("no answer");
    }
    kill(app, SIGTERM);
    waitpid(app, nullptr, 0);
    QDir(folder).removeRecursively();
}
BENCHMARK(BM_TabKeysLook)->Unit(benchmark::kMillisecond);

void BM_Ps(benchmark::State& state) {
    SleepingProcesses::timePs(state, "pid,ppid,args");
}
BENCHMARK(BM_Ps)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return SleepingProcesses::main(argc, argv);
}

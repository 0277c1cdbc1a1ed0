// The app as a user installs it: `cmake --install` into the user's prefix (~/.local of the test's
// home), then run from there with the source and build trees out of its reach (a mount namespace of
// its own lays an empty folder over each), against the stand-in CLI and its loopback gateway.
#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/EngineSetUp.h"
#include "deepsearch/StandInGateway.h"
#include "platform/InstallLayout.h"
#include "support/ProcessProbe.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/Xdotool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QUuid>
#include <algorithm>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString buildDir = qEnvironmentVariable("CORVANE_BUILD_DIR");
const QString sourceDir = qEnvironmentVariable("CORVANE_SOURCE_DIR");
const QString appId = "com.pelm.corvane.menu-bar";

struct Finished {
    int status = -1;
    QString output;
};

Finished run(const QString& program, const QStringList& arguments,
             const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

// The command run with both trees hidden.
QStringList outOfReach(const QStringList& command) {
    return QStringList{"-m",
                       "sh",
                       "-c",
                       R"(mount -t tmpfs none "$1" && mount -t tmpfs none "$2" && shift 2 &&
                          exec "$@")",
                       "sh",
                       buildDir,
                       sourceDir} +
           command;
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool barShown() {
    return windowShown("Corvane Search");
}

TEST(InstalledAppX11, RunsFromItsPrefixWithoutTheTreesItWasBuiltIn) {
    if (run("unshare", outOfReach({"true"})).status != 0)
        GTEST_SKIP() << "no mount namespace here (the tests run as root in CI)";
    if (!AgentDeepSearch::bundledExecutable(buildDir + "/src/resources"))
        GTEST_SKIP() << "the Deep Search engine is not in the build (scripts/setup could not "
                        "install its npm packages)";
    const QString home = TestEnvironment::home();
    const QString prefix = home + "/.local";
    const Finished installed = run("cmake", {"--install", buildDir, "--prefix", prefix});
    ASSERT_EQ(installed.status, 0) << installed.output.toStdString();

    // The layout, and the desktop's own checks of the entry and the metainfo.
    const QString app = prefix + "/bin/corvane";
    const QString engine = prefix + "/share/corvane/deep-search/engine/bin/pi";
    for (const QString& executable : {app, engine})
        EXPECT_TRUE(QFileInfo(executable).isExecutable()) << executable.toStdString();
    EXPECT_TRUE(QFile::exists(prefix + "/share/corvane/deep-search/session-tools.ts"));
    EXPECT_TRUE(QFile::exists(prefix + "/lib/corvane/" + InstallLayout::webSignInModule));
    EXPECT_TRUE(QFile::exists(prefix + "/share/icons/hicolor/scalable/apps/" + appId + ".svg"));
    const QString entry = prefix + "/share/applications/" + appId + ".desktop";
    EXPECT_TRUE(read(entry).contains("\nExec=" + app.toUtf8() + " %u\n"));
    EXPECT_TRUE(read(entry).contains("\nMimeType=x-scheme-handler/corvane;\n"));
    const Finished entryCheck = run("desktop-file-validate", {entry});
    EXPECT_EQ(entryCheck.status, 0);
    EXPECT_EQ(entryCheck.output, "");
    const Finished metainfoCheck =
        run("appstreamcli",
            {"validate", "--no-net", prefix + "/share/metainfo/" + appId + ".metainfo.xml"});
    EXPECT_EQ(metainfoCheck.status, 0) << metainfoCheck.output.toStdString();

    // What the app runs lives outside both trees: the stand-in CLI and the terminal.
    const QString bin = home + "/bin";
    QDir().mkpath(bin);
    ASSERT_TRUE(QFile::copy(TestEnvironment::pelm(), bin + "/pelm"));
    ASSERT_TRUE(
        QFile::copy(TestEnvironment::fake("x-terminal-emulator"), bin + "/x-terminal-emulator"));
    TestEnvironment::setEnv("PELM_STANDIN_HOME", (home + "/standin").toStdString());
    StandInGateway gateway(TestEnvironment::pelm());
    ASSERT_FALSE(gateway.baseURL().isEmpty());
    TestEnvironment::setEnv("PELM_CORVANE_BASE_URL", gateway.baseURL().toStdString());
    // The engine's settings as the first session summaries would write them, so Deep Search takes
    // the engine at once.
    EngineSetUp::Services services = EngineSetUp::standard();
    services.locateCLI = [&bin] {
        ResolvedCLI cli;
        cli.path = bin + "/pelm";
        cli.searchPath = "/usr/bin:/bin";
        return std::optional<ResolvedCLI>(cli);
    };
    ASSERT_TRUE(EngineSetUp(services).setUp(AgentDeepSearch::settingsFolder()));

    // Ids of this run's own: another run's scan beside it (or a session of the user's) never
    // holds them.
    const QString target = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString projects = home + "/.claude/projects/-work-app/";
    write(
        projects + target + ".jsonl",
        R"({"type":"user","message":{"content":"the flux capacitor overheats after the refactor"},"cwd":"/work/app"}
{"type":"assistant","message":{"content":"Capped the flux capacitor's duty cycle"}}
)");
    write(projects + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".jsonl",
          R"({"type":"user","message":{"content":"refund webhook retries"},"cwd":"/work/app"}
)");
    write(home + "/.config/Pelm/com.pelm.corvane.menu-bar.conf",
          "[General]\ncorvaneSearchEnabled=true\nonboardingCompletedVersion=2\n");

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin + ":/usr/local/bin:/usr/bin:/bin");
    environment.insert("PELM_CORVANE_STATE_DIR", home + "/state");
    const QString terminalLog = home + "/terminal.log";
    environment.insert("RESTART_FAKE_LOG", terminalLog);
    for (const char* name :
         {"DBUS_SESSION_BUS_ADDRESS", "CORVANE_SOURCE_DIR", "CORVANE_BUILD_DIR", "CORVANE_PELM"})
        environment.remove(name);
    QProcess running;
    running.setProcessEnvironment(environment);
    running.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    running.start("unshare", outOfReach({app, "--corvane-search", "on", "--cli", bin + "/pelm"}));
    ASSERT_TRUE(running.waitForStarted());
    auto stop = qScopeGuard([&] {
        running.terminate();
        if (!running.waitForFinished(15000)) {
            running.kill();
            running.waitForFinished();
        }
    });

    // The status strip is shown.
    const QString pid = QString::number(running.processId());
    EXPECT_TRUE(waitUntil(
        [&] {
            return !xdotool({"search", "--onlyvisible", "--pid", pid}).isEmpty();
        },
        30s));

    // Its session tools answer from the index the app keeps, in the app and in their own
    // executable beside it, which Deep Search runs.
    for (const QString& tool : {app, prefix + "/bin/corvane-session-tool"}) {
        Finished last;
        EXPECT_TRUE(waitUntil(
            [&] {
                last = run("unshare",
                           outOfReach({tool, "--session-tool", "search", "flux", "capacitor"}),
                           environment);
                return last.output.contains("the flux capacitor overheats after the refactor");
            },
            60s))
            << tool.toStdString() << " answered " << last.status << ":\n"
            << last.output.toStdString();
    }

    // Deep Search: the installed engine answers through the stand-in gateway with the session,
    // which Return then resumes in the terminal.
    ASSERT_TRUE(showCommandBar());
    xdotool({"key", "Tab"});
    xdotool({"type", "--delay", "20", "where did I fix the flux capacitor"});
    xdotool({"key", "Return"});
    // The launcher hands over to node running its pi.js.
    EXPECT_TRUE(waitUntil([&] { return !processesWith((engine + ".js").toUtf8()).empty(); }, 30s));
    ASSERT_TRUE(waitUntil(
        [&] {
            if (read(terminalLog).contains('\x1e'))
                return true;
            if (barShown())
                xdotool({"key", "Return"});
            return waitUntil([&] { return read(terminalLog).contains('\x1e'); }, 2s);
        },
        60s));
    // The default terminal takes it, script last: no terminal window or tmux client of this
    // test's display runs, whatever runs on other displays of the machine.
    const QList<QByteArray> arguments = read(terminalLog).split('\x1e').first().split('\0');
    ASSERT_GE(arguments.size(), 2);
    EXPECT_TRUE(read(QString::fromUtf8(arguments[arguments.size() - 2]))
                    .contains(("claude --resume " + target).toUtf8()));
}

} // namespace

#include "CompanionFixture.h"

#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/RefreshLoop.h"
#include "companion/UsageReads.h"
#include "platform/Json.h"
#include "platform/PrivateFiles.h"
#include "support/StandInLog.h"

int RecordingTelemetry::countOf(const QString& kind, const QString& name) const {
    int n = 0;
    for (const Record& r : records)
        n += r.kind == kind && r.name == name;
    return n;
}

void CompanionFixture::SetUp() {
    TestEnvironment::pinTimeZone("UTC");
    TestEnvironment::setEnv("PELM_STANDIN_HOME",
                            (TestEnvironment::home() + "/standin").toStdString());
    TestEnvironment::setEnv("PELM_STANDIN_TODAY", "2025-01-15");
    TestEnvironment::setEnv("PELM_STANDIN_NO_AGENT_FILES", "1");
    TestEnvironment::setEnv("PELM_CORVANE_STATE_DIR", stateDirectory().toStdString());
    cliPath = TestEnvironment::pelm();
}

void CompanionFixture::TearDown() {
    // A test may have built no model, or may have called TearDown itself, which leaves companion
    // null.
    if (!companion)
        return;
    companion->shutdown();
    // Cancelled runs end at their next check; the model goes once none is left.
    waitUntil(
        [&] {
            return !companion->refreshLoop().refreshing() &&
                   companion->gateway().runsInFlight() == 0;
        },
        std::chrono::seconds(10));
    companion.reset();
}

// In the stand-in's own file, not the environment: runs still in flight read the environment
// on other threads, where a change under them is a race.
void CompanionFixture::scenario(const std::string& json) {
    const QString folder = TestEnvironment::home() + "/standin";
    ASSERT_TRUE(PrivateFiles::createDirectory(folder));
    ASSERT_TRUE(
        PrivateFiles::writeAtomically(folder + "/scenario.json", QByteArray::fromStdString(json)));
}

CompanionServices CompanionFixture::services() {
    CompanionServices s;
    s.clock = &clock;
    s.scheduler = &scheduler;
    s.telemetry = &telemetry;
    s.sleepWatcher = sleepWatcher;
    // The lambdas take copies, not the fixture, so a cliPath or duringLocate set after this call
    // does not reach a model already built; the shared counters still do.
    auto path = cliPath;
    auto counter = locates;
    auto hook = duringLocate;
    s.locate = [path, counter, hook](const std::optional<QString>&) -> std::optional<ResolvedCLI> {
        // Counted before the path is checked, so a search that finds nothing counts too.
        ++*counter;
        if (hook)
            hook();
        if (!path)
            return std::nullopt;
        ResolvedCLI cli;
        cli.path = *path;
        cli.searchPath = qEnvironmentVariable("PATH");
        cli.hasLoginShellPath = true;
        return cli;
    };
    auto scanCounter = scans;
    s.scanSessions = [scanCounter](const QString&, const Environment&) {
        ++*scanCounter;
        return std::vector<AgentSession>{};
    };
    return s;
}

Companion& CompanionFixture::start(LaunchOptions options) {
    companion = std::make_unique<Companion>(std::move(options), services());
    return *companion;
}

Companion& CompanionFixture::connected() {
    Companion& c = start();
    EXPECT_TRUE(settle());
    EXPECT_TRUE(c.account().connected());
    // The agents' usage that the stream did not carry is read after it; a test's scenario
    // applies to the runs it starts, not to those.
    EXPECT_TRUE(waitUntil([&] { return c.usage().state().loadingUsage.empty(); }));
    return c;
}

bool CompanionFixture::settle(std::chrono::milliseconds timeout) {
    return waitUntil([&] { return !companion->refreshLoop().refreshing(); }, timeout);
}

std::vector<QStringList> CompanionFixture::invocations() const {
    return StandInLog::commands(TestEnvironment::home() + "/standin");
}

int CompanionFixture::runsOf(const QString& group, const QString& command) const {
    int n = 0;
    // Words past the second are ignored, and a run with fewer than two never matches.
    for (const QStringList& words : invocations())
        n += words.size() >= 2 && words[0] == group && words[1] == command;
    return n;
}

void CompanionFixture::step(std::chrono::seconds total) {
    // Rounds up to whole 5 s steps: 12 s advances 15 s, and zero or less advances nothing.
    for (auto done = std::chrono::seconds(0); done < total; done += std::chrono::seconds(5)) {
        scheduler.advance(std::chrono::seconds(5));
        QCoreApplication::processEvents();
    }
}

#include "OnboardingFixture.h"

#include "cli/CLILocator.h"
#include "cli/CLIWorker.h"
#include "cli/CorvaneTarget.h"
#include "cli/ResolvedCLI.h"
#include "platform/Json.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/RestartCheck.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <set>
#include <unistd.h>

namespace {

// One set for the whole process, since standIn() is static and a test may call it before it builds
// a fixture.
std::set<qint64>& ownRuns() {
    static std::set<qint64> pids;
    return pids;
}

// The log's whole records; a line still being written is left for the next read.
std::vector<Json> invocationLog() {
    QFile log(OnboardingFixture::standInFolder() + "/invocations.jsonl");
    // A log that can't be opened reads as no runs at all.
    if (!log.open(QIODevice::ReadOnly))
        return {};
    std::vector<Json> records;
    for (const QByteArray& line : log.readAll().split('\n')) {
        try {
            if (!line.isEmpty())
                records.push_back(Json::parse(line.toStdString()));
        } catch (const std::exception&) {
        }
    }
    return records;
}

} // namespace

// Turns strings, booleans and integers into text, so true gives "true" and 3 gives "3". A missing
// field and a value of another type both give a null string.
QString OnboardingFixture::Event::text(const QString& field) const {
    const auto found = fields.find(field);
    if (found == fields.end())
        return {};
    if (const QString* s = found->second.string())
        return *s;
    if (const bool* b = found->second.boolean())
        return *b ? "true" : "false";
    if (const std::int64_t* i = found->second.integer())
        return QString::number(*i);
    return {};
}

OnboardingFixture::OnboardingFixture() {
    // The origin is process-wide, so it is cleared here and again in the destructor to keep one
    // test's override from reaching the next.
    CorvaneTarget::setOrigin(std::nullopt);
    services.clock = &scheduler.clock();
    services.scheduler = &scheduler;
    services.event = [this](const QString& name, const TelemetryFields& fields,
                            TelemetryLevel level) {
        events.push_back({name, fields, level, std::nullopt, false});
    };
    services.result = [this](const QString& name, const TelemetryFields& fields,
                             const std::optional<TelemetryFailure>& failure) {
        // Results share the list with plain events, which keeps the order between the two; the
        // flag tells them apart.
        events.push_back({name, fields, TelemetryLevel::info, failure, true});
    };
    services.identify = [this](const std::optional<AccountStatus>& status) {
        identities.push_back(status);
    };
    services.openURL = [this](const QUrl& url) {
        opened.push_back(url);
    };
    // Takes openURL as it is now, so the assignment above must come first.
    services.signInHooks.openURL = services.openURL;
    services.openTerminal = [this](const QString& command) -> QCoro::Task<void> {
        terminalCommands.append(command);
        co_return;
    };
    services.pasteboard = pasteboard;
    services.desktopApps = ownDesktopApps();
    services.screenHeight = [] {
        return std::optional<double>();
    };
    // The pinned CLI as it is, without a login shell to probe.
    services.locate = [](const std::optional<QString>& cli) -> std::optional<ResolvedCLI> {
        // No path, or one that isn't executable, counts as no CLI found.
        if (!cli || !CLILocator::isExecutable(*cli))
            return std::nullopt;
        ResolvedCLI found;
        found.path = *cli;
        found.searchPath = "/usr/bin:/bin";
        found.hasLoginShellPath = true;
        return found;
    };
    // Agents of the machine the tests run on are none of theirs.
    services.scanSessions = [](const QString&, const Environment&, bool) {
        return std::vector<AgentSession>{};
    };
}

OnboardingFixture::~OnboardingFixture() {
    if (model)
        model->shutdown();
    // Lets the cancelled runs end before the model goes.
    waitUntil([this] { return !model || model->runningWorkers() == 0; }, std::chrono::seconds(5));
    // Reset by hand so the model is gone before the origin is cleared and before the clock,
    // scheduler and lists it uses are destroyed.
    model.reset();
    CorvaneTarget::setOrigin(std::nullopt);
}

// Replaces any earlier model, so a reference from a previous call must not be used after this one.
OnboardingModel& OnboardingFixture::make(std::optional<QString> cli, bool connectorsOnly) {
    LaunchOptions options;
    options.cli = cli;
    model = std::make_unique<OnboardingModel>(options, nullptr, connectorsOnly, services);
    return *model;
}

bool OnboardingFixture::drive(const std::function<bool()>& condition,
                              std::chrono::milliseconds limit, std::chrono::milliseconds slice) {
    std::chrono::milliseconds passed{0};
    // Fake time stands still during CLI runs, so the limit alone could not end a wait on a run
    // that hangs; this real deadline does.
    QDeadlineTimer real(std::chrono::seconds(60));
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Checked before the limits, so a condition that already holds costs no fake time, and one
        // met by the last slice still counts.
        if (condition())
            return true;
        if (passed >= limit || real.hasExpired())
            return false;
        QThread::msleep(1);
        // Time stands still while the CLI runs, so a run's length never counts.
        if (model && model->runningWorkers() > 0)
            continue;
        scheduler.advance(slice);
        // Whole slices are added, so the limit can be overshot: 12 ms in 5 ms slices ends at 15
        // ms.
        passed += slice;
    }
}

// The last step is cut to fit: 12 ms advances by 5, 5 and 2. Unlike drive(), time also moves while
// the CLI runs.
void OnboardingFixture::pass(std::chrono::milliseconds time) {
    for (std::chrono::milliseconds step{0}; step < time; step += std::chrono::milliseconds(5)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        scheduler.advance(std::min(std::chrono::milliseconds(5), time - step));
    }
    // Delivers what the last advance made due.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

std::vector<OnboardingFixture::Event> OnboardingFixture::named(const QString& name) const {
    std::vector<Event> out;
    for (const Event& event : events)
        if (event.name == name)
            out.push_back(event);
    return out;
}

std::shared_ptr<DesktopApps> OnboardingFixture::ownDesktopApps() {
    // Both lists are read anew on each call, so an app started after the fixture was built is
    // found too. Only direct children of the test process pass.
    return std::make_shared<ProcessDesktopApps>([] {
        const auto table = AgentSessionScanner::processTable();
        std::vector<RunningApp> own;
        for (const RunningApp& app : RestartCheck::runningApps())
            if (table.value(app.pid).ppid == ::getpid())
                own.push_back(app);
        return own;
    });
}

QString OnboardingFixture::standInFolder() {
    return qEnvironmentVariable("XDG_STATE_HOME") + "/pelm-standin";
}

// Blocks until the run ends. What it throws is dropped and the output stays empty, so callers that
// depend on the run must check its effect.
QByteArray OnboardingFixture::standIn(const QStringList& words) {
    ResolvedCLI cli;
    cli.path = TestEnvironment::pelm();
    cli.searchPath = "/usr/bin:/bin";
    CLIWorker worker;
    QByteArray output;
    try {
        output = worker.run(cli, words);
    } catch (...) {
    }
    // The run has ended by now, so the last start record is taken as its own: after starts by pids
    // 41 and 57, 57 is stored. Call this while the model has no CLI run going, or the last start
    // could be the model's.
    qint64 last = -1;
    for (const Json& entry : invocationLog()) {
        if (entry.find("event") && entry.find("event")->toString() == "start")
            last = entry.find("pid")->toInteger();
    }
    ownRuns().insert(last);
    return output;
}

void OnboardingFixture::scenario(const QByteArray& json) {
    QDir().mkpath(standInFolder());
    QFile file(standInFolder() + "/scenario.json");
    // A failed assertion leaves just this function, not the calling test. Opening for writing
    // empties the file, so each call replaces the previous scenario.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json);
}

QStringList OnboardingFixture::commands() {
    QStringList out;
    for (const Json& entry : invocationLog()) {
        const Json* event = entry.find("event");
        if (!event || event->toString() != "start" ||
            ownRuns().count(entry.find("pid")->toInteger()))
            continue;
        QStringList words;
        // Words count only after the first "corvane": "x corvane account logout" gives "account
        // logout". Without that word, the run still adds an empty entry.
        bool afterPrefix = false;
        for (const Json& word : entry.find("argv")->toArray()) {
            if (afterPrefix)
                words.append(word.toQString());
            else if (word.toString() == "corvane")
                afterPrefix = true;
        }
        out.append(words.join(' '));
    }
    return out;
}

void OnboardingFixture::managed(PropertyList::Dictionary values, const char* revision) {
    // Builds the whole dictionary anew, so nothing from an earlier call is carried over.
    PropertyList::Dictionary members{{"SchemaVersion", PropertyList::integer(1)},
                                     {"Revision", PropertyList::string(revision)}};
    members.merge(values);
    policy.writePolicy(members);
}

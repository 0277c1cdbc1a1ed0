/*
 * Completes the command bar's set of outside calls, so that the bar can use its clock, opener,
 * clipboard and the like without asking whether they are there. withDefaults tests the members one
 * after another and fills the empty ones. Object pointers get shared instances that the struct
 * does not own, and functions get the app's services or, where the platform offers nothing, an
 * empty body. The default scan for running sessions gathers its keys from two sources into one
 * set.
 */
#include "commandbar/CommandBarServices.h"

#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/DeepSearch.h"
#include "index/SessionSources.h"
#include "index/SessionSummaries.h"
#include "platform/Clock.h"
#include "platform/Pasteboard.h"
#include "platform/Scheduler.h"
#include "search/SearchShortcut.h"
#include "search/VistrelSessions.h"
#include "sessions/AgentSessionScanner.h"
#include "sessions/CodexThreads.h"
#include "share/SlackShare.h"
#include "telemetry/Telemetry.h"

#include <QDesktopServices>
#include <QDir>

namespace {

// The sessions that run now, and those that may: the conversations whose records name a running
// process, those a process whose conversation is not settled may hold, and the Codex threads
// loaded in some Codex.
QSet<QString> scanRunningKeys() {
    QSet<QString> keys;
    const Environment environment = SessionSources::shellEnvironment();
    auto add = [&keys](const QString& harness, const QString& id) {
        // A key is the harness, a colon and the id, so Codex thread "abc" becomes "codex:abc". The
        // set absorbs a thread that both the process scan and the Codex lookup report.
        keys.insert(harness + QLatin1Char(':') + id);
    };
    for (const AgentSession& session :
         AgentSessionScanner::scan(QDir::homePath(), environment, false)) {
        // A process without a settled conversation adds no key of its own here, but the ids it may
        // hold are still added below.
        if (session.resume.isSession())
            add(session.harness, session.resume.id);
        for (const QString& id : session.mayHold)
            add(session.harness, id);
    }
    for (const QString& id : SessionIDs::codexHeldThreads(QDir::homePath(), environment))
        add(QStringLiteral("codex"), id);
    return keys;
}

} // namespace

// Works on its own copy, so the caller's struct is left as it was, and a member that is already
// set is never replaced.
CommandBarServices CommandBarServices::withDefaults(CommandBarServices s) {
    if (!s.clock)
        s.clock = &Clock::system();
    if (!s.scheduler)
        s.scheduler = &Scheduler::mainThread();
    if (!s.runningKeys)
        s.runningKeys = scanRunningKeys;
    if (!s.openSession)
        s.openSession = [](const IndexedSession& session, bool fork, bool inApp) {
            SessionOpener::open(session, fork, inApp);
        };
    if (!s.bringForward)
        s.bringForward = SessionOpener::bringForward;
    if (!s.copy)
        s.copy = [](const QString& text) {
            Pasteboard::general()->setText(text);
        };
    if (!s.revealFolder)
        s.revealFolder = [](const QString& folder) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        };
    if (!s.record)
        s.record = [](const QString& action, const TelemetryFields& fields, TelemetryLevel level) {
            Telemetry::commandBar(action, fields, level);
        };
    // Calling an empty std::function throws, so a function that does nothing stands in and the bar
    // can call it without a test.
    if (!s.commitFeedback)
        s.commitFeedback = [] {
        }; // this platform has no trackpad feedback
    if (!s.sendChatKeycap)
        s.sendChatKeycap = SearchShortcut::sendChatKeycap;
    if (!s.refreshIndex)
        s.refreshIndex = [](SessionIndex& index) {
            index.refresh();
        };
    if (!s.writeSummaries)
        s.writeSummaries = [](SessionIndex& index) {
            SessionSummaries::write(index, AgentDeepSearch::summaryRuntime);
        };
    if (!s.syncVistrel)
        s.syncVistrel = [](SessionIndex& index, std::function<bool()> cancelled) {
            VistrelSessions::Options options;
            // The stop check travels inside the options, and the caller gets the task of the sync
            // itself to await.
            options.cancelled = std::move(cancelled);
            return VistrelSessions::sync(index, std::move(options));
        };
    if (!s.bridgeSetUp)
        s.bridgeSetUp = [] {
            return ConnectorBridge::shared().isSetUp();
        };
    if (!s.prepareBridge)
        s.prepareBridge = [] {
            ConnectorBridge::shared().prepare();
        };
    if (!s.slack)
        s.slack = &SlackShare::shared();
    if (!s.openLink)
        s.openLink = [](const QUrl& link) {
            QDesktopServices::openUrl(link);
        };
    if (!s.deepSearchEngine)
        s.deepSearchEngine = DeepSearch::engine;
    if (!s.setUpDeepSearch)
        s.setUpDeepSearch = [] {
            return AgentDeepSearch::setUp();
        };
    return s;
}

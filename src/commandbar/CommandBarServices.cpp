#include "commandbar/CommandBarServices.h"

#include "deepsearch/AgentDeepSearch.h"
#include "deepsearch/DeepSearch.h"
#include "index/SessionSources.h"
#include "index/SessionSummaries.h"
#include "platform/Clock.h"
#include "platform/Scheduler.h"
#include "search/SearchShortcut.h"
#include "search/VistrelSessions.h"
#include "sessions/AgentSessionScanner.h"
#include "share/SlackShare.h"
#include "telemetry/Telemetry.h"

#include <QDesktopServices>
#include <QDir>

namespace {

QSet<QString> scanRunningKeys() {
    QSet<QString> keys;
    for (const AgentSession& session :
         AgentSessionScanner::scan(QDir::homePath(), SessionSources::shellEnvironment(), false))
        if (session.resume.isSession())
            keys.insert(session.harness + QLatin1Char(':') + session.resume.id);
    return keys;
}

} // namespace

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
    if (!s.revealFolder)
        s.revealFolder = [](const QString& folder) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        };
    if (!s.record)
        s.record = [](const QString& action, const TelemetryFields& fields, TelemetryLevel level) {
            Telemetry::commandBar(action, fields, level);
        };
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

/*
 * Publishes the sessions and desktop apps still running on old settings and restarts them on
 * request. Public actions go to the RestartSource, which calls back into startScan, queueRestart,
 * queueRestartAll or startAppRestart; these run coroutines that end by clearing the restarting
 * mark and asking for a new scan. Session restarts pass through one queue and a terminal
 * permission check, while desktop app restarts run beside that queue. Coroutines outlive the call
 * that starts them, so each holds its own copy of the alive flag and tests it after a wait before
 * touching members again. Setting a note clears the refused terminal, so a refusal is published
 * after its note.
 */
#include "sessions/RestartController.h"

#include "platform/Blocking.h"
#include "platform/SchedulerSleep.h"
#include "sessions/MachineRestarts.h"
#include "sessions/RestartNotice.h"
#include "sessions/RestartRoundNote.h"
#include "sessions/RestartSignals.h"
#include "sessions/SessionRestarter.h"

#include <QDir>
#include <tuple>

namespace {

using namespace std::chrono_literals;

// The fallback reads as part of a sentence, since the name is placed inside notes shown to the
// user.
QString terminalName(const AgentSession& session) {
    return session.terminal.value_or(QStringLiteral("the terminal"));
}

} // namespace

// Fills empty services with the system's own. haptic, activate and openURL get no default and may
// stay empty, so their callers test them first. The clock and scheduler are plain pointers that
// are not owned here and must outlive the controller.
RestartController::RestartController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)), alive_(std::make_shared<bool>(true)) {
    // The clock comes first because the two restart defaults below copy this pointer when they are
    // built; set later, they would hold null.
    if (!services_.clock)
        services_.clock = &Clock::system();
    if (!services_.scheduler)
        services_.scheduler = &Scheduler::mainThread();
    if (!services_.harnessEnvironment)
        services_.harnessEnvironment = []() -> QCoro::Task<Environment> {
            co_return AgentSessionScanner::processEnvironment();
        };
    if (!services_.scan)
        services_.scan = [](const QString& home, const Environment& environment) {
            return AgentSessionScanner::scan(home, environment, false);
        };
    if (!services_.runningApps)
        services_.runningApps = [] {
            return RestartCheck::runningApps();
        };
    if (!services_.restart)
        services_.restart = [clock = services_.clock](AgentSession session,
                                                      Environment environment) {
            return SessionRestarter::restart(std::move(session), std::move(environment), *clock);
        };
    if (!services_.restartInNewWindow)
        services_.restartInNewWindow = [clock = services_.clock](AgentSession session,
                                                                 Environment environment) {
            return SessionRestarter::restart(std::move(session), std::move(environment), *clock,
                                             SessionRestarter::Where::newWindow);
        };
    if (!services_.check)
        services_.check = [](QString id, bool ask) {
            return TerminalControl::check(id, ask);
        };
    if (!services_.connectionUpdate)
        services_.connectionUpdate = &RestartNotice::connectionUpdate;
    if (!services_.post)
        services_.post = &RestartNotice::post;
    if (!services_.desktopApps)
        services_.desktopApps = std::make_shared<ProcessDesktopApps>();
    if (!services_.source)
        services_.source = std::make_shared<MachineRestarts>();
    if (!services_.pasteboard)
        services_.pasteboard = Pasteboard::general();
}

// Suspended coroutines hold copies of these flags, so they can read them after the controller is
// gone and return without touching it. The refusal watch has a flag of its own, which stops its
// loop at the next test instead of letting it poll on.
RestartController::~RestartController() {
    *alive_ = false;
    if (refusalWatch_)
        *refusalWatch_ = true;
}

QString RestartController::home() const {
    return services_.home.value_or(QDir::homePath());
}

QString RestartController::ledgerDirectory() const {
    return services_.ledgerDirectory.value_or(SettingsChanges::defaultDirectory());
}

QDateTime RestartController::now() const {
    return services_.clock->now();
}

QCoro::Task<void> RestartController::sleep(std::chrono::milliseconds duration) {
    auto pause = services_.scheduler->sleep(duration);
    co_await std::move(pause);
}

QCoro::Task<Environment> RestartController::environment() {
    return services_.harnessEnvironment();
}

void RestartController::paste(const QString& text) {
    if (services_.pasteboard)
        services_.pasteboard->setText(text);
}

// ---- Published state ----

void RestartController::setRestartNote(const std::optional<QString>& note) {
    // The same note again changes nothing: its time is not renewed, and the refused terminal and
    // its watch stay as they are.
    if (note == restartNote_)
        return;
    restartNote_ = note;
    emit changed(Field::restartNote);
    // A refusal belongs to the note that told of it. With the refusal empty, the next call only
    // stops the running watch. Callers that publish a refusal must therefore set the note first,
    // or it would be wiped here.
    setRefusedTerminal(std::nullopt);
    watchRefusedTerminal();
    restartNoteAt_ = now();
}

// Changes only the published value. The caller starts or stops the polling by calling
// watchRefusedTerminal() afterwards.
void RestartController::setRefusedTerminal(const std::optional<RefusedTerminal>& refusal) {
    refusedTerminal_ = refusal;
    emit changed(Field::refusedTerminal);
}

void RestartController::setRestarting(std::set<QString> ids) {
    restartingSessions_ = std::move(ids);
    emit changed(Field::restartingSessions);
}

void RestartController::setConfirmingRestart(const std::optional<QString>& id) {
    confirmingRestart_ = id;
    emit changed(Field::confirmingRestart);
}

void RestartController::setConfirmingRestartAll(bool on) {
    confirmingRestartAll_ = on;
    emit changed(Field::confirmingRestartAll);
}

void RestartController::setHoveredRestart(const std::optional<QString>& id) {
    hoveredRestart_ = id;
    emit changed(Field::hoveredRestart);
}

void RestartController::showPreview(std::vector<AgentSession> sessions,
                                    std::vector<DesktopAppRestart> apps,
                                    SettingsChanges::State ledger) {
    services_.source->show(*this, std::move(sessions), std::move(apps), std::move(ledger));
}

// Unlike a scan, this announces all three fields even when nothing differs. The ledger goes first,
// so a listener told of new sessions already reads the ledger that belongs to them.
void RestartController::setRows(std::vector<AgentSession> sessions,
                                std::vector<DesktopAppRestart> apps,
                                SettingsChanges::State ledger) {
    settingsChanges_ = std::move(ledger);
    emit changed(Field::settingsChanges);
    restartSessions_ = std::move(sessions);
    emit changed(Field::restartSessions);
    restartApps_ = std::move(apps);
    emit changed(Field::restartApps);
}

void RestartController::dismissConfirmations() {
    setConfirmingRestart(std::nullopt);
    setHoveredRestart(std::nullopt);
    setConfirmingRestartAll(false);
}

// ---- Scans ----

bool RestartController::scanIsDue(bool panelVisible) const {
    // Listed rows keep scans going with the panel closed, so that a row disappears once its
    // session or app has restarted.
    if (panelVisible || !restartSessions_.empty() || !restartApps_.empty())
        return true;
    if (SettingsChanges::modified(ledgerDirectory()) != settingsStamp_)
        return true;
    // The signal folder is known only after a scan has worked it out from the environment; until
    // then there is nothing to compare.
    return restartSignals_ && SettingsChanges::modifiedAt(*restartSignals_) != signalsStamp_;
}

void RestartController::tick(bool panelVisible) {
    if (scanIsDue(panelVisible))
        scanSessions();
}

void RestartController::scanSessions() {
    services_.source->scan(*this);
}

void RestartController::startScan() {
    // One scan at a time: a request during a running scan is dropped, not queued. The flag is
    // cleared on the last line of scanTask().
    if (scanningSessions_)
        return;
    scanningSessions_ = true;
    ++scansStarted_;
    scanTask();
}

QCoro::Task<void> RestartController::scanTask() {
    auto alive = alive_;
    const Environment env = co_await environment();
    if (!*alive)
        co_return;
    const QString folder = SettingsChanges::signalsDirectory(env, home());
    restartSignals_ = folder;
    // Both stamps are taken before the files are read. A change that lands during the scan then
    // differs from the stamp, and the next tick scans again; stamps taken afterwards could hide
    // it.
    signalsStamp_ = SettingsChanges::modifiedAt(folder);
    settingsStamp_ = SettingsChanges::modified(ledgerDirectory());

    // The work gets copies and never the controller itself, so it can finish even if the
    // controller is destroyed meanwhile.
    auto scanner = services_.scan;
    auto apps = services_.runningApps;
    const QString homeFolder = home();
    const QString ledger = ledgerDirectory();
    const QDateTime at = now();
    auto work = Blocking::run([scanner, apps, homeFolder, env, folder, ledger, at] {
        return std::make_tuple(scanner(homeFolder, env), apps(),
                               SettingsChanges::forScan(folder, ledger, at));
    });
    auto [sessions, running, state] = co_await work;
    if (!*alive)
        co_return;

    settingsChanges_ = state;
    emit changed(Field::settingsChanges);
    // Rows are compared before they are replaced, so a scan that finds the same ones announces no
    // row change. The ledger above is announced each time.
    std::vector<AgentSession> needing = RestartCheck::sessions(sessions, state);
    if (needing != restartSessions_) {
        restartSessions_ = needing;
        emit changed(Field::restartSessions);
    }
    std::vector<DesktopAppRestart> appsNeeding = RestartCheck::apps(running, state);
    if (appsNeeding != restartApps_) {
        restartApps_ = appsNeeding;
        emit changed(Field::restartApps);
    }
    // Runs on each scan, so a harness whose update stays pending is reported again with its time;
    // telling repeats apart is left to the callback.
    for (const auto& [harness, entry] : state.harnesses)
        if (const auto at = state.pendingUpdate(harness, needing, appsNeeding))
            services_.connectionUpdate(harness, *at);
    // An old note goes only when nothing is listed or restarting and it is more than 300,000 ms (5
    // minutes) old. A note set at 12:00:00 survives a scan at 12:05:00 exactly and is cleared by
    // one at 12:05:01. An invalid time means no note was set yet, and clearing is then a no-op.
    if (needing.empty() && appsNeeding.empty() && restartingSessions_.empty() &&
        (!restartNoteAt_.isValid() || restartNoteAt_.msecsTo(now()) > 300'000))
        setRestartNote(std::nullopt);
    scanningSessions_ = false;
}

// ---- Confirmation ----

void RestartController::confirmOrArm(const QString& id, const std::function<void()>& restart) {
    // The callback has to disarm the row: restartSession() and restartApp() both clear
    // confirmingRestart_ first. It is called before this method returns and is never stored, which
    // lets callers capture their argument by reference.
    if (confirmingRestart_ == id) {
        if (services_.haptic)
            services_.haptic();
        restart();
        return;
    }
    // Arming one row replaces another armed row and disarms "restart all", so at most one
    // confirmation is open.
    setConfirmingRestart(id);
    setHoveredRestart(std::nullopt);
    setConfirmingRestartAll(false);
    QPointer<RestartController> self(this);
    // The timer may fire after the controller is gone, hence the QPointer. It disarms only if this
    // row is still the armed one, so a click on another row in the meantime is kept.
    services_.scheduler->after(5s, [self, id] {
        if (self && self->confirmingRestart_ == id)
            self->setConfirmingRestart(std::nullopt);
    });
}

void RestartController::requestRestart(const AgentSession& session) {
    confirmOrArm(session.id(), [this, &session] { restartSession(session); });
}

void RestartController::requestRestart(const DesktopAppRestart& app) {
    confirmOrArm(app.id(), [this, &app] { restartApp(app); });
}

void RestartController::requestRestartAll() {
    if (confirmingRestartAll_) {
        // Disarmed before the restart begins, so a third click arms again instead of restarting
        // twice.
        setConfirmingRestartAll(false);
        if (services_.haptic)
            services_.haptic();
        restartAll(restartableSessions());
        return;
    }
    setConfirmingRestartAll(true);
    setConfirmingRestart(std::nullopt);
    // The number ties each timer to its own arming. Armed at 0 s as 1, confirmed at 2 s and armed
    // again at 3 s as 2, the first timer fires at 5 s, finds 2 instead of 1 and leaves the new
    // arming its full 5 s.
    const int armed = ++restartAllArmed_;
    QPointer<RestartController> self(this);
    services_.scheduler->after(5s, [self, armed] {
        if (self && self->restartAllArmed_ == armed)
            self->setConfirmingRestartAll(false);
    });
}

// Picks the sessions that "restart all" may take without further help: those that resume on their
// own, are known not to be busy and are not already restarting. The others stay listed for a
// restart by hand.
std::vector<AgentSession> RestartController::restartableSessions() const {
    std::vector<AgentSession> out;
    for (const AgentSession& s : restartSessions_)
        if (s.resumesOnItsOwn() && s.busy == false && !restartingSessions_.count(s.id()))
            out.push_back(s);
    return out;
}

void RestartController::copyResumeCommand(const AgentSession& session) {
    paste(session.resumeCommand());
}

// ---- Permission ----

QCoro::Task<RestartController::Sorted>
RestartController::controllable(std::vector<AgentSession> sessions) {
    // Sorts sessions by whether their terminal may be controlled, asking once per terminal: three
    // sessions in two terminals make two checks. If the controller dies meanwhile, the result is
    // incomplete, so callers test their alive flag before using it.
    auto alive = alive_;
    Sorted sorted;
    std::map<QString, bool> decided;
    for (const AgentSession& session : sessions) {
        const auto bundle = TerminalControl::bundleID(session);
        // Without a bundle id there is no permission to ask for, so the session counts as allowed.
        if (!bundle) {
            sorted.allowed.push_back(session);
            continue;
        }
        const QString name = terminalName(session);
        if (!decided.count(*bundle)) {
            auto asking = services_.check(*bundle, false);
            TerminalControl::Access answer = co_await asking;
            if (!*alive)
                co_return sorted;
            // Asked again, this time allowed to ask; this desktop shows no prompt of its own,
            // so no note sends the user looking for one.
            if (answer == TerminalControl::Access::unanswered) {
                auto prompting = services_.check(*bundle, true);
                answer = co_await prompting;
                if (!*alive)
                    co_return sorted;
            }
            // Only a clear denial refuses. A terminal that still gives no answer after the second
            // question is let through, and the restart itself may then report a refusal in its
            // hand-off.
            decided[*bundle] = answer != TerminalControl::Access::denied;
        }
        if (decided[*bundle]) {
            sorted.allowed.push_back(session);
            continue;
        }
        // Refusals are grouped by terminal: two sessions in one denied terminal give one entry
        // with two ids.
        auto entry = std::find_if(sorted.refused.begin(), sorted.refused.end(),
                                  [&](const RefusedTerminal& r) { return r.bundleID == *bundle; });
        if (entry != sorted.refused.end())
            entry->sessions.insert(session.id());
        else
            sorted.refused.push_back({*bundle, name, {session.id()}});
    }
    co_return sorted;
}

void RestartController::showRefused(const RefusedTerminal& refusal) {
    setRestartNote(RestartRoundNote::refusal(refusal.name));
    setRefusedTerminal(refusal);
    watchRefusedTerminal();
}

// ---- Restarts ----

void RestartController::markRestarting(const std::vector<AgentSession>& sessions) {
    // The note is cleared only at the start of a new round. While other restarts are still running
    // it stays, as it may tell how one of them ended.
    if (restartingSessions_.empty())
        setRestartNote(std::nullopt);
    // Works on a copy and publishes it whole, so listeners see one change however many sessions
    // are added.
    auto ids = restartingSessions_;
    for (const AgentSession& s : sessions)
        ids.insert(s.id());
    setRestarting(std::move(ids));
}

void RestartController::unmarkRestarting(const QString& id) {
    auto ids = restartingSessions_;
    ids.erase(id);
    setRestarting(std::move(ids));
}

void RestartController::restartSession(const AgentSession& session) {
    setConfirmingRestart(std::nullopt);
    services_.source->restart(*this, session);
}

void RestartController::restartInNewWindow(const AgentSession& session) {
    setConfirmingRestart(std::nullopt);
    services_.source->restartInNewWindow(*this, session);
}

void RestartController::queueRestart(const AgentSession& session, bool newWindow) {
    // A session that is already waiting or restarting is ignored, so a repeated request cannot
    // restart it twice.
    if (restartingSessions_.count(session.id()))
        return;
    // Marked before it is queued, so the row shows as restarting while it waits its turn. The
    // queued function holds its own copy of the session, since the caller's may be gone by then.
    markRestarting({session});
    queue_.enqueue([this, session, newWindow] { return restartOne(session, newWindow); });
}

QCoro::Task<void> RestartController::restartOne(AgentSession session, bool newWindow) {
    auto alive = alive_;
    std::vector<AgentSession> one{session};
    auto sorting = controllable(one);
    Sorted sorted = co_await sorting;
    if (!*alive)
        co_return;
    // There is one session, so an empty allowed list means its terminal was denied. The mark must
    // be removed on this path too, or later requests for the session would be ignored.
    if (sorted.allowed.empty()) {
        if (!sorted.refused.empty())
            showRefused(sorted.refused.front());
        unmarkRestarting(session.id());
        scanSessions();
        co_return;
    }
    const Environment env = co_await environment();
    if (!*alive)
        co_return;
    auto restarting =
        newWindow ? services_.restartInNewWindow(session, env) : services_.restart(session, env);
    // An empty hand-off means there is nothing to tell the user. Otherwise it carries a note and
    // says whether the resume command should be copied.
    std::optional<RestartHandOff> handOff = co_await restarting;
    if (!*alive)
        co_return;
    if (handOff)
        tellWhileQuitting(*handOff);
    if (handOff) {
        QString suffix;
        if (handOff->paste) {
            paste(handOff->session.resumeCommand());
            suffix = QStringLiteral(" Its resume command is copied.");
        }
        setRestartNote(handOff->note + suffix);
        // The restart can meet a refusal that the earlier check did not show. It is published
        // after the note, which would otherwise clear it, and the watch then waits for the
        // permission.
        if (handOff->refused && handOff->blockedTerminal) {
            setRefusedTerminal(RefusedTerminal{*handOff->blockedTerminal,
                                               terminalName(handOff->session),
                                               {handOff->session.id()}});
            watchRefusedTerminal();
        }
        if (handOff->editor && handOff->session.terminalBundle) {
            if (services_.activate)
                services_.activate(*handOff->session.terminalBundle);
            services_.post(AgentSession::displayName(handOff->session.harness) +
                               QStringLiteral(" quit"),
                           handOff->note);
        }
    }
    unmarkRestarting(session.id());
    scanSessions();
}

// The app is quitting: no note or copied command outlives it, a notification does.
void RestartController::tellWhileQuitting(const RestartHandOff& handOff) {
    // Both must hold: the session was quit and the app is closing down. Otherwise the note and the
    // clipboard do the telling.
    if (!handOff.quit || !SessionRestarter::closingDown())
        return;
    services_.post(AgentSession::displayName(handOff.session.harness) + QStringLiteral(" quit"),
                   handOff.note + QStringLiteral(" Its resume command: ") +
                       handOff.session.resumeCommand());
}

void RestartController::restartAll(const std::vector<AgentSession>& sessions) {
    services_.source->restartAll(*this, sessions);
}

void RestartController::queueRestartAll(const std::vector<AgentSession>& sessions) {
    if (sessions.empty())
        return;
    // The whole round is marked at once but takes a single place in the queue; restartEach() then
    // works through it in order.
    markRestarting(sessions);
    queue_.enqueue([this, sessions] { return restartEach(sessions); });
}

QCoro::Task<void> RestartController::restartEach(std::vector<AgentSession> sessions) {
    auto alive = alive_;
    auto sorting = controllable(sessions);
    Sorted sorted = co_await sorting;
    if (!*alive)
        co_return;
    {
        // Refused sessions will not restart in this round, so their marks go now. The set is read
        // again after the wait, because other restarts may have added ids that must stay.
        auto ids = restartingSessions_;
        for (const RefusedTerminal& r : sorted.refused)
            for (const QString& id : r.sessions)
                ids.erase(id);
        setRestarting(std::move(ids));
    }
    std::vector<RestartHandOff> handOffs;
    for (const AgentSession& session : sorted.allowed) {
        // The environment is asked for again before each session, so a long round does not start
        // its last session with values read at its beginning.
        const Environment env = co_await environment();
        if (!*alive)
            co_return;
        auto restarting = services_.restart(session, env);
        std::optional<RestartHandOff> handOff = co_await restarting;
        if (!*alive)
            co_return;
        if (handOff) {
            tellWhileQuitting(*handOff);
            handOffs.push_back(std::move(*handOff));
        }
        // Each session is released as soon as it is done, while the rest of the round stays
        // marked.
        unmarkRestarting(session.id());
    }
    scanSessions();

    QStringList refused;
    for (const RefusedTerminal& r : sorted.refused)
        refused << r.name;
    // The round ends in one note made from all its hand-offs and refusals, since a note per
    // session would overwrite the one before. An empty note leaves the present one standing.
    const RestartRoundNote told = RestartRoundNote::make(sorted.allowed.size(), handOffs, refused);
    if (told.paste)
        paste(*told.paste);
    if (!told.note.isEmpty())
        setRestartNote(told.note);
    if (!sorted.refused.empty()) {
        // One terminal can be watched at a time, so only the first refused one is; the note is
        // still built from the names of all of them.
        setRefusedTerminal(sorted.refused.front());
        watchRefusedTerminal();
    }
}

void RestartController::restartApp(const DesktopAppRestart& app) {
    setConfirmingRestart(std::nullopt);
    services_.source->restartApp(*this, app);
}

void RestartController::startAppRestart(const DesktopAppRestart& app) {
    if (restartingSessions_.count(app.id()))
        return;
    auto ids = restartingSessions_;
    // App ids start with "app:" and share this set with the session ids, so an app counts as a
    // running restart for markRestarting() and for the scan's clearing of old notes.
    ids.insert(app.id());
    setRestarting(std::move(ids));
    setRestartNote(std::nullopt);
    restartAppTask(app);
}

QCoro::Task<void> RestartController::restartAppTask(DesktopAppRestart app) {
    auto alive = alive_;
    auto apps = services_.desktopApps;
    const QStringList asked = apps->requestQuit({app.name});
    // The wait begins only if the quit request went to exactly this app. Otherwise nothing was
    // asked to quit, and the mark is removed without a note.
    if (asked == QStringList{app.name}) {
        // The app gets 30 seconds to quit and is looked at every 250 ms, so about 120 times at
        // most. An app that asks about unsaved work can use up that time.
        const QDateTime deadline = now().addSecs(30);
        while (apps->isRunning(app.name) && now() < deadline) {
            co_await sleep(250ms);
            if (!*alive)
                co_return;
        }
        // Asked once more because the loop ends both when the app has quit and when time runs out.
        // Reopening while it still runs would not load the new settings.
        if (apps->isRunning(app.name)) {
            setRestartNote(app.name + QStringLiteral(" didn't quit. Quit it, then open it again."));
        } else {
            auto reopening = apps->reopen(app.name);
            const bool opened = co_await reopening;
            if (!*alive)
                co_return;
            if (!opened)
                setRestartNote(app.name +
                               QStringLiteral(" quit but couldn't be opened. Open it again."));
        }
    }
    unmarkRestarting(app.id());
    scanSessions();
}

// ---- The refused-terminal watch ----

void RestartController::watchRefusedTerminal() {
    // The old watch is cancelled through its flag before the pointer is dropped, because its
    // coroutine keeps a copy and would otherwise poll on. With no refusal left, the pointer stays
    // empty and isWatchingRefusal() is false.
    if (refusalWatch_) {
        *refusalWatch_ = true;
        refusalWatch_.reset();
    }
    if (!refusedTerminal_)
        return;
    refusalWatch_ = std::make_shared<bool>(false);
    watch(*refusedTerminal_, refusalWatch_);
}

QCoro::Task<void> RestartController::watch(RefusedTerminal refusal,
                                           std::shared_ptr<bool> cancelled) {
    // The loop uses only these copies and its own arguments while it waits, and reaches for
    // members only after the alive test below.
    auto alive = alive_;
    auto check = services_.check;
    Scheduler* scheduler = services_.scheduler;
    for (;;) {
        if (*cancelled)
            co_return;
        auto pause = scheduler->sleep(2s);
        co_await std::move(pause);
        // Tested again after the pause, since the watch may have been cancelled during those 2
        // seconds.
        if (*cancelled)
            co_return;
        // Asks without permission to prompt, so the polling never puts a question before the user.
        auto checking = check(refusal.bundleID, false);
        const TerminalControl::Access answer = co_await checking;
        // Stricter than controllable(): no answer is not enough here, only a clear yes. There is
        // no time limit; the loop runs until the permission is given or the watch ends.
        if (answer != TerminalControl::Access::allowed)
            continue;
        if (!*alive)
            co_return;
        if (!refusedTerminal_ || refusedTerminal_->bundleID != refusal.bundleID)
            co_return;
        // This also clears the refusal and cancels this very watch. That does no harm, as the flag
        // is not read again and refusal is a copy.
        setRestartNote(std::nullopt);
        std::vector<AgentSession> waiting;
        // Only sessions that still need a restart are taken. If a and b were refused and b has
        // since been restarted by hand, a alone goes to restartSession(); if neither is listed,
        // nothing restarts. No second click is asked for.
        for (const AgentSession& s : restartSessions_)
            if (refusal.sessions.count(s.id()))
                waiting.push_back(s);
        if (waiting.size() == 1)
            restartSession(waiting.front());
        else if (waiting.size() > 1)
            restartAll(waiting);
        co_return;
    }
}

void RestartController::openAutomationSettings() {
    if (services_.openURL)
        services_.openURL(TerminalControl::settingsURL());
}

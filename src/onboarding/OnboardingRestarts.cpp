#include "onboarding/OnboardingModel.h"
#include "platform/Blocking.h"
#include "sessions/RestartCheck.h"
#include "sessions/RestartController.h"
#include "sessions/SettingsChanges.h"

#include <QLocale>
#include <QPointer>

// The sessions that still run on the settings from before the setup: restarted one by one with a
// confirming second click, or all at once, or handed to the user with their resume command; the
// list shrinks as they end, and the agent step is left once nothing needs the user.

namespace {

constexpr std::chrono::milliseconds confirmationLapse{5000};
constexpr std::chrono::milliseconds watchInterval{2000};

} // namespace

std::vector<AgentSession> OnboardingModel::restartableSessions() const {
    std::vector<AgentSession> out;
    for (const AgentSession& session : restartSessions_)
        if (session.resumesOnItsOwn() && session.busy == false &&
            !restartingSessions_.count(session.id()))
            out.push_back(session);
    return out;
}

bool OnboardingModel::hasDoneNote() const {
    return connectorNote_ || !restartAgents_.isEmpty() || !restartSessions_.empty();
}

std::optional<QString> OnboardingModel::doneNote() const {
    QStringList sentences;
    if (connectorNote_)
        sentences.append(*connectorNote_);
    if (!restartAgents_.isEmpty())
        sentences.append(QStringLiteral("Restart ") +
                         QLocale().createSeparatedList(restartAgents_) +
                         QStringLiteral(" to finish."));
    if (!showingRestarts_ && !restartSessions_.empty()) {
        if (restartSessions_.size() == 1)
            sentences.append(QStringLiteral("A session started before the change still has the "
                                            "old settings. Restart it from the menu bar."));
        else
            sentences.append(QString::number(restartSessions_.size()) +
                             QStringLiteral(" sessions started before the change still have the "
                                            "old settings. Restart them from the menu bar."));
    }
    if (sentences.isEmpty())
        return std::nullopt;
    return sentences.join(QLatin1Char(' '));
}

QCoro::Task<OnboardingModel::Environment> OnboardingModel::restartEnvironment() {
    try {
        auto locating = locate(false);
        const ResolvedCLI cli = co_await locating;
        co_return cli.harnessEnvironment();
    } catch (...) {
    }
    co_return *services_.environment;
}

void OnboardingModel::requestRestart(const AgentSession& session) {
    const QString id = session.id();
    if (confirmingRestart_ == id) {
        restartSession(session);
        return;
    }
    publish(Field::confirmingRestart, confirmingRestart_, id);
    QPointer<OnboardingModel> self(this);
    services_.scheduler->after(confirmationLapse, [self, id] {
        if (self && self->confirmingRestart_ == id)
            self->publish(Field::confirmingRestart, self->confirmingRestart_, std::nullopt);
    });
}

void OnboardingModel::restartSession(const AgentSession& session) {
    publish(Field::confirmingRestart, confirmingRestart_, std::nullopt);
    if (restartingSessions_.count(session.id()))
        return;
    std::set<QString> ids = restartingSessions_;
    ids.insert(session.id());
    publish(Field::restartingSessions, restartingSessions_, std::move(ids));
    publish(Field::restartNotice, restartNotice_, std::nullopt);
    restartOne(session);
}

QCoro::Task<void> OnboardingModel::restartOne(AgentSession session) {
    QPointer<OnboardingModel> self(this);
    auto environmentTask = restartEnvironment();
    Environment environment = co_await environmentTask;
    if (!self)
        co_return;
    auto restarting = services_.restart(session, environment);
    const std::optional<RestartHandOff> handOff = co_await restarting;
    if (!self)
        co_return;
    if (handOff) {
        QString suffix;
        if (handOff->paste) {
            paste(handOff->session.resumeCommand());
            suffix = QStringLiteral(" Its resume command is copied.");
        }
        publish(Field::restartNotice, restartNotice_, handOff->note + suffix);
    }
    std::set<QString> ids = restartingSessions_;
    ids.erase(session.id());
    publish(Field::restartingSessions, restartingSessions_, std::move(ids));
    auto refreshing = refreshRestartSessions();
    co_await refreshing;
}

void OnboardingModel::copyResumeCommand(const AgentSession& session) {
    paste(session.resumeCommand());
    publish(Field::restartNotice, restartNotice_,
            QStringLiteral("Copied. Quit ") + AgentSession::displayName(session.harness) +
                QStringLiteral(" when it's done, then paste in its terminal."));
}

void OnboardingModel::restartAllSessions() {
    const std::vector<AgentSession> sessions = restartableSessions();
    if (sessions.empty() || restartingAll_)
        return;
    publish(Field::restartingAll, restartingAll_, true);
    publish(Field::restartNotice, restartNotice_, std::nullopt);
    std::set<QString> ids = restartingSessions_;
    for (const AgentSession& session : sessions)
        ids.insert(session.id());
    publish(Field::restartingSessions, restartingSessions_, std::move(ids));
    restartEach(sessions);
}

QCoro::Task<void> OnboardingModel::restartEach(std::vector<AgentSession> sessions) {
    QPointer<OnboardingModel> self(this);
    auto environmentTask = restartEnvironment();
    const Environment environment = co_await environmentTask;
    if (!self)
        co_return;
    std::vector<RestartHandOff> handOffs;
    // One after another, never at once.
    for (const AgentSession& session : sessions) {
        auto restarting = services_.restart(session, environment);
        std::optional<RestartHandOff> handOff = co_await restarting;
        if (!self)
            co_return;
        if (handOff)
            handOffs.push_back(std::move(*handOff));
        std::set<QString> ids = restartingSessions_;
        ids.erase(session.id());
        publish(Field::restartingSessions, restartingSessions_, std::move(ids));
    }
    publish(Field::restartingAll, restartingAll_, false);
    if (!handOffs.empty()) {
        QStringList commands, notes;
        for (const RestartHandOff& handOff : handOffs) {
            notes.append(handOff.note);
            if (handOff.paste)
                commands.append(handOff.session.resumeCommand());
        }
        if (!commands.isEmpty()) {
            paste(commands.join(QLatin1Char('\n')));
            notes.append(commands.size() == 1
                             ? QStringLiteral("Its resume command is copied.")
                             : QStringLiteral("Their resume commands are copied, one per line."));
        }
        publish(Field::restartNotice, restartNotice_, notes.join(QLatin1Char(' ')));
    }
    auto refreshing = refreshRestartSessions();
    co_await refreshing;
}

QCoro::Task<std::vector<AgentSession>> OnboardingModel::scanNeedingRestart(Environment environment,
                                                                           bool fresh) {
    auto scan = services_.scanSessions;
    const QString homeFolder = home();
    const QString ledger = services_.ledgerDirectory;
    auto job = Blocking::run([scan, homeFolder, environment, fresh, ledger] {
        return RestartCheck::sessions(scan(homeFolder, environment, fresh),
                                      SettingsChanges::load(ledger));
    });
    co_return co_await job;
}

QCoro::Task<void> OnboardingModel::refreshRestartSessions() {
    QPointer<OnboardingModel> self(this);
    if (!restartSessions_.empty()) {
        auto environmentTask = restartEnvironment();
        const Environment environment = co_await environmentTask;
        if (!self)
            co_return;
        auto scanning = scanNeedingRestart(environment, false);
        const std::vector<AgentSession> needing = co_await scanning;
        if (!self)
            co_return;
        // The list only shrinks: no session joins it here.
        std::vector<AgentSession> kept;
        for (const AgentSession& session : needing)
            for (const AgentSession& listed : restartSessions_)
                if (listed.id() == session.id()) {
                    kept.push_back(session);
                    break;
                }
        if (kept != restartSessions_)
            publish(Field::restartSessions, restartSessions_, std::move(kept));
    }
    if (restartSessions_.empty() && showingRestarts_ && !restartingAll_ &&
        restartingSessions_.empty() && !restartNotice_)
        finishRestarts();
}

void OnboardingModel::watchRestartSessions() {
    if (restartWatch_)
        restartWatch_->cancel();
    restartWatch_ = Work{};
    watchTask(*restartWatch_);
}

QCoro::Task<void> OnboardingModel::watchTask(Work work) {
    QPointer<OnboardingModel> self(this);
    for (;;) {
        auto sleeping = sleep(watchInterval, work);
        const bool going = co_await sleeping;
        if (!going || !self || stopped_ || restartSessions_.empty())
            co_return;
        auto refreshing = refreshRestartSessions();
        co_await refreshing;
        if (!self || *work.cancelled)
            co_return;
    }
}

void OnboardingModel::finishRestarts() {
    publish(Field::showingRestarts, showingRestarts_, false);
    if (setup_.is(SetupCase::failed))
        return;
    if (!connectorNote_ && restartAgents_.isEmpty())
        leaveAgents();
}

void OnboardingModel::leaveAgents() {
    enableBackgroundAgentIfRequested();
    const bool skipConnectors = connectorsSkipped_ || catalogLoad_.is(CatalogCase::unavailable);
    go(skipConnectors ? Step::menuBar : Step::connectors);
}

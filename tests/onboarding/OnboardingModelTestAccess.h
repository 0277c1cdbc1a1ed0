#pragma once

#include "onboarding/OnboardingModel.h"

// Sets the model's state directly, for the rules that read it.
class OnboardingModelTestAccess {
public:
    using Field = OnboardingModel::Field;

    static void setHarnesses(OnboardingModel& m, std::vector<Harness> rows) {
        publish(m.agents_, OnboardingAgents::Field::harnesses, m.agents_.harnesses_,
                std::move(rows));
    }
    static void setSelected(OnboardingModel& m, std::set<QString> ids) {
        publish(m.agents_, OnboardingAgents::Field::selected, m.agents_.selected_, std::move(ids));
    }
    static void setKnownKeySuffixes(OnboardingModel& m, std::optional<std::set<QString>> s) {
        publish(m.keys_, OnboardingKeys::Field::knownSuffixes, m.keys_.knownSuffixes_,
                std::move(s));
    }
    static void setSetup(OnboardingModel& m, OnboardingSetup::State setup) {
        m.setup_.setState(std::move(setup));
    }
    static void setShowProgress(OnboardingModel& m, bool on) {
        publish(m.setup_, OnboardingSetup::Field::showProgress, m.setup_.showProgress_, on);
    }
    static void setFinished(OnboardingModel& m, std::set<QString> ids) {
        publish(m.setup_, OnboardingSetup::Field::finished, m.setup_.finished_, std::move(ids));
    }
    static void setInstall(OnboardingModel& m, OnboardingInstall::State install) {
        publish(m.install_, OnboardingInstall::Field::state, m.install_.state_, std::move(install));
    }
    static void setCatalogNotice(OnboardingModel& m, std::optional<QString> notice) {
        publish(m.catalog_, OnboardingCatalog::Field::notice, m.catalog_.notice_,
                std::move(notice));
    }
    static void setCatalog(OnboardingModel& m, std::vector<CatalogConnector> connectors) {
        publish(m.catalog_, OnboardingCatalog::Field::connectors, m.catalog_.connectors_,
                std::move(connectors));
    }
    static void setRestartSessions(OnboardingModel& m, std::vector<AgentSession> sessions) {
        publish(m.restarts_, OnboardingRestarts::Field::sessions, m.restarts_.sessions_,
                std::move(sessions));
    }
    static void setShowingRestarts(OnboardingModel& m, bool on) {
        publish(m.restarts_, OnboardingRestarts::Field::showing, m.restarts_.showing_, on);
    }
    static void setForcingQuit(OnboardingModel& m, bool on) {
        publish(m.quitting_, OnboardingQuitting::Field::forcing, m.quitting_.forcing_, on);
    }
    static void setRestartingAll(OnboardingModel& m, bool on) {
        publish(m.restarts_, OnboardingRestarts::Field::restartingAll, m.restarts_.restartingAll_,
                on);
    }
    static void setConnectorNote(OnboardingModel& m, std::optional<QString> note) {
        publish(m.connectors_, OnboardingConnectors::Field::note, m.connectors_.note_,
                std::move(note));
    }
    static void setRestartAgents(OnboardingModel& m, QStringList names) {
        publish(m.setup_, OnboardingSetup::Field::restartAgents, m.setup_.restartAgents_,
                std::move(names));
    }
    static void setCheckingAccount(OnboardingModel& m, bool on) {
        publish(m.signIn_, OnboardingSignIn::Field::checkingAccount, m.signIn_.checkingAccount_,
                on);
    }
    static void setSigningIn(OnboardingModel& m, bool on) {
        publish(m.signIn_, OnboardingSignIn::Field::signingIn, m.signIn_.signingIn_, on);
    }
    static void setCatalogWaiting(OnboardingModel& m, std::map<QString, QDateTime> waiting) {
        publish(m.catalog_, OnboardingCatalog::Field::waiting, m.catalog_.waiting_,
                std::move(waiting));
    }
    static void setCheckingConnectors(OnboardingModel& m, bool on) {
        publish(m.connectors_, OnboardingConnectors::Field::checking, m.connectors_.checking_, on);
    }
    static void setFinishing(OnboardingModel& m) { m.finish_.finishing_ = true; }
};

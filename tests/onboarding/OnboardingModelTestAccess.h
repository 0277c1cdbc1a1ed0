#pragma once

#include "onboarding/OnboardingModel.h"

// Sets the model's state directly, for the rules that read it.
class OnboardingModelTestAccess {
public:
    using Field = OnboardingModel::Field;

    static void setHarnesses(OnboardingModel& m, std::vector<Harness> rows) {
        m.agents_.publish(OnboardingAgents::Field::harnesses, m.agents_.harnesses_,
                          std::move(rows));
    }
    static void setSelected(OnboardingModel& m, std::set<QString> ids) {
        m.agents_.publish(OnboardingAgents::Field::selected, m.agents_.selected_, std::move(ids));
    }
    static void setKnownKeySuffixes(OnboardingModel& m, std::optional<std::set<QString>> s) {
        m.keys_.publish(OnboardingKeys::Field::knownSuffixes, m.keys_.knownSuffixes_, std::move(s));
    }
    static void setSetup(OnboardingModel& m, OnboardingSetup::State setup) {
        m.setup_.setState(std::move(setup));
    }
    static void setShowProgress(OnboardingModel& m, bool on) {
        m.setup_.publish(OnboardingSetup::Field::showProgress, m.setup_.showProgress_, on);
    }
    static void setFinished(OnboardingModel& m, std::set<QString> ids) {
        m.setup_.publish(OnboardingSetup::Field::finished, m.setup_.finished_, std::move(ids));
    }
    static void setInstall(OnboardingModel& m, OnboardingInstall::State install) {
        m.install_.publish(OnboardingInstall::Field::state, m.install_.state_, std::move(install));
    }
    static void setCatalogNotice(OnboardingModel& m, std::optional<QString> notice) {
        m.catalog_.publish(OnboardingCatalog::Field::notice, m.catalog_.notice_, std::move(notice));
    }
    static void setCatalog(OnboardingModel& m, std::vector<CatalogConnector> connectors) {
        m.catalog_.publish(OnboardingCatalog::Field::connectors, m.catalog_.connectors_,
                           std::move(connectors));
    }
    static void setRestartSessions(OnboardingModel& m, std::vector<AgentSession> sessions) {
        m.restarts_.publish(OnboardingRestarts::Field::sessions, m.restarts_.sessions_,
                            std::move(sessions));
    }
    static void setShowingRestarts(OnboardingModel& m, bool on) {
        m.restarts_.publish(OnboardingRestarts::Field::showing, m.restarts_.showing_, on);
    }
    static void setForcingQuit(OnboardingModel& m, bool on) {
        m.quitting_.publish(OnboardingQuitting::Field::forcing, m.quitting_.forcing_, on);
    }
    static void setRestartingAll(OnboardingModel& m, bool on) {
        m.restarts_.publish(OnboardingRestarts::Field::restartingAll, m.restarts_.restartingAll_,
                            on);
    }
    static void setConnectorNote(OnboardingModel& m, std::optional<QString> note) {
        m.connectors_.publish(OnboardingConnectors::Field::note, m.connectors_.note_,
                              std::move(note));
    }
    static void setRestartAgents(OnboardingModel& m, QStringList names) {
        m.setup_.publish(OnboardingSetup::Field::restartAgents, m.setup_.restartAgents_,
                         std::move(names));
    }
    static void setCheckingAccount(OnboardingModel& m, bool on) {
        m.signIn_.publish(OnboardingSignIn::Field::checkingAccount, m.signIn_.checkingAccount_, on);
    }
    static void setSigningIn(OnboardingModel& m, bool on) {
        m.signIn_.publish(OnboardingSignIn::Field::signingIn, m.signIn_.signingIn_, on);
    }
    static void setCatalogWaiting(OnboardingModel& m, std::map<QString, QDateTime> waiting) {
        m.catalog_.publish(OnboardingCatalog::Field::waiting, m.catalog_.waiting_,
                           std::move(waiting));
    }
    static void setCheckingConnectors(OnboardingModel& m, bool on) {
        m.connectors_.publish(OnboardingConnectors::Field::checking, m.connectors_.checking_, on);
    }
    static void setFinishing(OnboardingModel& m) { m.finish_.finishing_ = true; }
};

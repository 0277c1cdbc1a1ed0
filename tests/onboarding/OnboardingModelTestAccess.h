/*
 * Gives tests one place from which to put the model into a state without running the flow that
 * would lead there. Each function hands its value to the setter of the part model that owns it, so
 * the effects of that setter, such as announcing a catalog change or recording an ended setup,
 * take place as well. Values are taken by copy and moved on, so the caller's own objects are left
 * alone.
 */
#pragma once

#include "onboarding/OnboardingModel.h"

// Sets the model's state directly, for the rules that read it.
class OnboardingModelTestAccess {
public:
    using Field = OnboardingModel::Field;
    using M = OnboardingModel;

    static void setHarnesses(M& m, std::vector<Harness> rows) {
        m.agents().replace(std::move(rows));
    }
    static void setSelected(M& m, std::set<QString> ids) { m.agents().setSelected(std::move(ids)); }
    // An empty optional differs from an empty set: the first holds no list at all, the second a
    // list without suffixes.
    static void setKnownKeySuffixes(M& m, std::optional<std::set<QString>> s) {
        m.keys().setKnownSuffixes(std::move(s));
    }
    static void setSetup(M& m, OnboardingSetup::State setup) {
        m.setup().setState(std::move(setup));
    }
    static void setShowProgress(M& m, bool on) { m.setup().setShowProgress(on); }
    static void setFinished(M& m, std::set<QString> ids) { m.setup().setFinished(std::move(ids)); }
    static void setInstall(M& m, OnboardingInstall::State install) {
        m.install().setState(std::move(install));
    }
    static void setCatalogNotice(M& m, std::optional<QString> notice) {
        m.catalog().setNotice(std::move(notice));
    }
    static void setCatalog(M& m, std::vector<CatalogConnector> connectors) {
        m.catalog().setConnectors(std::move(connectors));
    }
    static void setRestartSessions(M& m, std::vector<AgentSession> sessions) {
        m.restarts().setSessions(std::move(sessions));
    }
    static void setShowingRestarts(M& m, bool on) { m.restarts().setShowing(on); }
    static void setForcingQuit(M& m, bool on) { m.quitting().setForcing(on); }
    static void setRestartingAll(M& m, bool on) { m.restarts().setRestartingAll(on); }
    static void setConnectorNote(M& m, std::optional<QString> note) {
        m.connectors().setNote(std::move(note));
    }
    static void setRestartAgents(M& m, QStringList names) {
        m.setup().setRestartAgents(std::move(names));
    }
    static void setCheckingAccount(M& m, bool on) { m.signIn().setCheckingAccount(on); }
    static void setSigningIn(M& m, bool on) { m.signIn().setSigningIn(on); }
    // The map replaces the whole waiting list, so passing an empty one ends all waiting.
    static void setCatalogWaiting(M& m, std::map<QString, QDateTime> waiting) {
        m.catalog().setWaiting(std::move(waiting));
    }
    static void setCheckingConnectors(M& m, bool on) { m.connectors().setChecking(on); }
    // Goes one way: there is no argument to switch finishing off again, so a test needs a new
    // model for that.
    static void setFinishing(M& m) { m.finishStep().setFinishing(true); }
};

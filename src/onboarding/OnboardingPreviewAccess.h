/*
 * Writes chosen values straight into the flow model and its part models, so a page can be pictured
 * without the work that normally leads to it. The step goes through the model's private setStep,
 * which the friend declaration in OnboardingModel opens to this class. Each method here sets just
 * the values it is given or names, and whatever an earlier call posed elsewhere is left as it was.
 * A full picture is therefore built from several calls, and a model used for one picture after
 * another needs the earlier values set back.
 */
#pragma once

#include "onboarding/OnboardingModel.h"

// Puts a model that never runs the CLI into a chosen state, for the onboarding preview mode
// that pictures each page in each of its states.
class OnboardingPreviewAccess {
public:
    using Field = OnboardingModel::Field;
    using M = OnboardingModel;

    static void setStep(M& m, M::Step step) { m.setStep(step); }
    // The spinning logo if a page has made it; none otherwise.
    static LogoSpinner* madeLogo(const M& m) { return m.madeLogo(); }
    static void setInstall(M& m, OnboardingInstall::State install) {
        m.install().setState(std::move(install));
    }
    static void setAccount(M& m, std::optional<AccountStatus> account) {
        m.signIn().setAccount(std::move(account));
    }
    static void setHarnesses(M& m, std::vector<Harness> rows, std::set<QString> selected) {
        OnboardingAgents& a = m.agents();
        a.replace(std::move(rows));
        a.setSelected(std::move(selected));
        // Raised last, so that a reader who finds the agents loaded also finds these rows and this
        // selection in place.
        a.setHarnessesLoaded(true);
    }
    static void setSetup(M& m, OnboardingSetup::State setup, bool progress) {
        // The state and the progress page are separate values: the same running, done or failed
        // setup can be posed with the page open or closed.
        m.setup().setState(std::move(setup));
        m.setup().setShowProgress(progress);
    }
    // The setup of these agents under way, those of `finished` done.
    static void setProgress(M& m, QStringList ids, std::set<QString> finished) {
        // With ids a, b, c and finished holding a, the picture is one agent done and two still
        // under way. The setup's own state is not touched, so setSetup has to be called as well
        // for a running setup.
        m.setup().setProgressIDs(std::move(ids));
        m.setup().setFinished(std::move(finished));
    }
    // Lowers the flag alone; rows and a selection posed before are not cleared here.
    static void setHarnessesLoading(M& m) { m.agents().setHarnessesLoaded(false); }
    static void setHarnessesError(M& m, QString error) {
        // The loaded flag is left alone, so the error is posed on top of whichever load state was
        // set before.
        m.agents().setHarnessesError(std::move(error));
    }
    static void setResults(M& m, std::map<QString, bool> results) {
        m.setup().setResults(std::move(results));
    }
    static void setPendingMoves(M& m, std::set<QString> moves) {
        m.agents().setPendingMoves(std::move(moves));
    }
    static void setSignIn(M& m, bool signingIn, std::optional<SignInProgress> progress, bool done,
                          bool signingOut) {
        OnboardingSignIn& s = m.signIn();
        // All four values are written on every call, so none lingers from an earlier pose. The
        // error is not among them and has its own method.
        s.setSigningIn(signingIn);
        s.setSignInProgress(progress);
        s.setSignInDone(done);
        s.setSigningOut(signingOut);
    }
    static void setSignInError(M& m, std::optional<QString> error) {
        m.signIn().setSignInError(std::move(error));
    }
    static void setConnectors(M& m, bool available, ConnectorState state, int approvalFailures) {
        m.connectors().setFound(available, state, approvalFailures);
    }
    static void setCLIUpdate(M& m, bool outdated, OnboardingCLIUpdate::State update) {
        m.cliUpdate().setOutdated(outdated);
        m.cliUpdate().setState(std::move(update));
    }
    static void setAskingKey(M& m, HarnessSetup::KeyChoice choice) {
        // The choice is stored before the question opens, so a page that reacts to the question
        // finds the choice to show.
        m.agents().setKeyChoice(std::move(choice));
        m.agents().setAskingKey(true);
    }
    static void setQuitting(M& m, QStringList apps, bool stalled) {
        m.quitting().setApps(std::move(apps));
        m.quitting().setStalled(stalled);
    }
    static void setRestarts(M& m, std::vector<AgentSession> sessions,
                            std::optional<QString> confirming, std::set<QString> restarting,
                            std::optional<QString> notice) {
        OnboardingRestarts& r = m.restarts();
        r.setSessions(std::move(sessions));
        r.setConfirming(std::move(confirming));
        r.setRestarting(std::move(restarting));
        r.setNotice(std::move(notice));
        // Opens the restarts page only after its sessions, confirmation and notice are set. It
        // opens for an empty list of sessions too.
        r.setShowing(true);
    }
    static void setCatalog(M& m, std::vector<CatalogConnector> connectors,
                           OnboardingCatalog::Load load) {
        // Replaces the connectors and the load state only; what is waiting, being worked on or
        // noticed is posed by the methods below.
        m.catalog().setConnectors(std::move(connectors));
        m.catalog().setLoad(std::move(load));
    }
    static void setCatalogWaiting(M& m, std::map<QString, QDateTime> waiting) {
        m.catalog().setWaiting(std::move(waiting));
    }
    static void setCatalogWorking(M& m, std::set<QString> working) {
        m.catalog().setWorking(std::move(working));
    }
    static void setCatalogNotice(M& m, std::optional<QString> notice) {
        m.catalog().setNotice(std::move(notice));
    }
    static void setFinishing(M& m, bool addMenuBar) { m.finishStep().setFinishing(addMenuBar); }
    // The intro as it stands `seconds` after it started (held at the wipe unless released), and
    // how long it has waited for the flow to start up.
    static void setIntro(M& m, const QDateTime& now, double seconds, bool released,
                         std::optional<double> waiting) {
        m.intro().pose(now, seconds, released, waiting);
    }
};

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
    static LogoSpinner* madeLogo(const M& m) { return m.logo_.get(); }
    static void setInstall(M& m, OnboardingInstall::State install) {
        m.install_.publish(OnboardingInstall::Field::state, m.install_.state_, std::move(install));
    }
    static void setAccount(M& m, std::optional<AccountStatus> account) {
        m.signIn_.setAccount(std::move(account));
    }
    static void setHarnesses(M& m, std::vector<Harness> rows, std::set<QString> selected) {
        using A = OnboardingAgents::Field;
        OnboardingAgents& a = m.agents_;
        a.publish(A::harnesses, a.harnesses_, std::move(rows));
        a.publish(A::selected, a.selected_, std::move(selected));
        a.publish(A::harnessesLoaded, a.harnessesLoaded_, true);
    }
    static void setSetup(M& m, OnboardingSetup::State setup, bool progress) {
        OnboardingSetup& s = m.setup_;
        s.setState(std::move(setup));
        s.publish(OnboardingSetup::Field::showProgress, s.showProgress_, progress);
    }
    // The setup of these agents under way, those of `finished` done.
    static void setProgress(M& m, QStringList ids, std::set<QString> finished) {
        OnboardingSetup& s = m.setup_;
        s.publish(OnboardingSetup::Field::progressIDs, s.progressIDs_, std::move(ids));
        s.publish(OnboardingSetup::Field::finished, s.finished_, std::move(finished));
    }
    static void setHarnessesLoading(M& m) {
        m.agents_.publish(OnboardingAgents::Field::harnessesLoaded, m.agents_.harnessesLoaded_,
                          false);
    }
    static void setHarnessesError(M& m, QString error) {
        m.agents_.publish(OnboardingAgents::Field::harnessesError, m.agents_.harnessesError_,
                          std::move(error));
    }
    static void setResults(M& m, std::map<QString, bool> results) {
        m.setup_.publish(OnboardingSetup::Field::results, m.setup_.results_, std::move(results));
    }
    static void setPendingMoves(M& m, std::set<QString> moves) {
        m.setup_.publish(OnboardingSetup::Field::pendingMoves, m.setup_.pendingMoves_,
                         std::move(moves));
    }
    static void setSignIn(M& m, bool signingIn, std::optional<SignInProgress> progress, bool done,
                          bool signingOut) {
        using S = OnboardingSignIn::Field;
        OnboardingSignIn& s = m.signIn_;
        s.publish(S::signingIn, s.signingIn_, signingIn);
        s.publish(S::signInProgress, s.signInProgress_, progress);
        s.publish(S::signInDone, s.signInDone_, done);
        s.publish(S::signingOut, s.signingOut_, signingOut);
    }
    static void setSignInError(M& m, std::optional<QString> error) {
        m.signIn_.publish(OnboardingSignIn::Field::signInError, m.signIn_.signInError_,
                          std::move(error));
    }
    static void setConnectors(M& m, bool available, ConnectorState state, int approvalFailures) {
        using C = OnboardingConnectors::Field;
        OnboardingConnectors& c = m.connectors_;
        c.available_ = available;
        c.publish(C::state, c.state_, state);
        c.publish(C::approvalFailures, c.approvalFailures_, approvalFailures);
    }
    static void setCLIUpdate(M& m, bool outdated, OnboardingCLIUpdate::State update) {
        OnboardingCLIUpdate& u = m.cliUpdate_;
        u.publish(OnboardingCLIUpdate::Field::outdated, u.outdated_, outdated);
        u.publish(OnboardingCLIUpdate::Field::state, u.state_, std::move(update));
    }
    static void setAskingKey(M& m, HarnessSetup::KeyChoice choice) {
        using A = OnboardingAgents::Field;
        OnboardingAgents& a = m.agents_;
        a.publish(A::keyChoice, a.keyChoice_, std::move(choice));
        a.publish(A::askingKey, a.askingKey_, true);
    }
    static void setQuitting(M& m, QStringList apps, bool stalled) {
        using Q = OnboardingQuitting::Field;
        OnboardingQuitting& q = m.quitting_;
        q.publish(Q::apps, q.apps_, std::move(apps));
        q.publish(Q::stalled, q.stalled_, stalled);
    }
    static void setRestarts(M& m, std::vector<AgentSession> sessions,
                            std::optional<QString> confirming, std::set<QString> restarting,
                            std::optional<QString> notice) {
        using R = OnboardingRestarts::Field;
        OnboardingRestarts& r = m.restarts_;
        r.publish(R::sessions, r.sessions_, std::move(sessions));
        r.publish(R::confirming, r.confirming_, std::move(confirming));
        r.publish(R::restarting, r.restarting_, std::move(restarting));
        r.publish(R::notice, r.notice_, std::move(notice));
        r.publish(R::showing, r.showing_, true);
    }
    static void setCatalog(M& m, std::vector<CatalogConnector> connectors,
                           OnboardingCatalog::Load load) {
        OnboardingCatalog& c = m.catalog_;
        c.publish(OnboardingCatalog::Field::connectors, c.connectors_, std::move(connectors));
        c.publish(OnboardingCatalog::Field::load, c.load_, std::move(load));
    }
    static void setCatalogWaiting(M& m, std::map<QString, QDateTime> waiting) {
        OnboardingCatalog& c = m.catalog_;
        c.publish(OnboardingCatalog::Field::waiting, c.waiting_, std::move(waiting));
    }
    static void setCatalogWorking(M& m, std::set<QString> working) {
        OnboardingCatalog& c = m.catalog_;
        c.publish(OnboardingCatalog::Field::working, c.working_, std::move(working));
    }
    static void setCatalogNotice(M& m, std::optional<QString> notice) {
        OnboardingCatalog& c = m.catalog_;
        c.publish(OnboardingCatalog::Field::notice, c.notice_, std::move(notice));
    }
    static void setFinishing(M& m, bool addMenuBar) {
        OnboardingFinish& f = m.finish_;
        f.finishing_ = true;
        f.publish(OnboardingFinish::Field::addingToMenuBar, f.addingToMenuBar_, addMenuBar);
        f.publish(OnboardingFinish::Field::closing, f.closing_, !addMenuBar);
    }
    // The intro as it stands `seconds` after it started (held at the wipe unless released), and
    // how long it has waited for the flow to start up.
    static void setIntro(M& m, const QDateTime& now, double seconds, bool released,
                         std::optional<double> waiting) {
        OnboardingIntro& i = m.intro_;
        i.running_ = true;
        i.started_ = now.addMSecs(-qint64(seconds * 1000));
        i.released_ = released ? std::optional<QDateTime>(i.started_) : std::nullopt;
        i.startingUpSince_ = waiting
                                 ? std::optional<QDateTime>(now.addMSecs(-qint64(*waiting * 1000)))
                                 : std::nullopt;
    }
};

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
        publish(m.install_, OnboardingInstall::Field::state, m.install_.state_, std::move(install));
    }
    static void setAccount(M& m, std::optional<AccountStatus> account) {
        m.signIn_.setAccount(std::move(account));
    }
    static void setHarnesses(M& m, std::vector<Harness> rows, std::set<QString> selected) {
        using A = OnboardingAgents::Field;
        OnboardingAgents& a = m.agents_;
        publish(a, A::harnesses, a.harnesses_, std::move(rows));
        publish(a, A::selected, a.selected_, std::move(selected));
        publish(a, A::harnessesLoaded, a.harnessesLoaded_, true);
    }
    static void setSetup(M& m, OnboardingSetup::State setup, bool progress) {
        OnboardingSetup& s = m.setup_;
        s.setState(std::move(setup));
        publish(s, OnboardingSetup::Field::showProgress, s.showProgress_, progress);
    }
    // The setup of these agents under way, those of `finished` done.
    static void setProgress(M& m, QStringList ids, std::set<QString> finished) {
        OnboardingSetup& s = m.setup_;
        publish(s, OnboardingSetup::Field::progressIDs, s.progressIDs_, std::move(ids));
        publish(s, OnboardingSetup::Field::finished, s.finished_, std::move(finished));
    }
    static void setHarnessesLoading(M& m) {
        publish(m.agents_, OnboardingAgents::Field::harnessesLoaded, m.agents_.harnessesLoaded_,
                false);
    }
    static void setHarnessesError(M& m, QString error) {
        publish(m.agents_, OnboardingAgents::Field::harnessesError, m.agents_.harnessesError_,
                std::move(error));
    }
    static void setResults(M& m, std::map<QString, bool> results) {
        publish(m.setup_, OnboardingSetup::Field::results, m.setup_.results_, std::move(results));
    }
    static void setPendingMoves(M& m, std::set<QString> moves) {
        publish(m.agents_, OnboardingAgents::Field::pendingMoves, m.agents_.pendingMoves_,
                std::move(moves));
    }
    static void setSignIn(M& m, bool signingIn, std::optional<SignInProgress> progress, bool done,
                          bool signingOut) {
        using S = OnboardingSignIn::Field;
        OnboardingSignIn& s = m.signIn_;
        publish(s, S::signingIn, s.signingIn_, signingIn);
        publish(s, S::signInProgress, s.signInProgress_, progress);
        publish(s, S::signInDone, s.signInDone_, done);
        publish(s, S::signingOut, s.signingOut_, signingOut);
    }
    static void setSignInError(M& m, std::optional<QString> error) {
        publish(m.signIn_, OnboardingSignIn::Field::signInError, m.signIn_.signInError_,
                std::move(error));
    }
    static void setConnectors(M& m, bool available, ConnectorState state, int approvalFailures) {
        using C = OnboardingConnectors::Field;
        OnboardingConnectors& c = m.connectors_;
        c.available_ = available;
        publish(c, C::state, c.state_, state);
        publish(c, C::approvalFailures, c.approvalFailures_, approvalFailures);
    }
    static void setCLIUpdate(M& m, bool outdated, OnboardingCLIUpdate::State update) {
        OnboardingCLIUpdate& u = m.cliUpdate_;
        publish(u, OnboardingCLIUpdate::Field::outdated, u.outdated_, outdated);
        publish(u, OnboardingCLIUpdate::Field::state, u.state_, std::move(update));
    }
    static void setAskingKey(M& m, HarnessSetup::KeyChoice choice) {
        using A = OnboardingAgents::Field;
        OnboardingAgents& a = m.agents_;
        publish(a, A::keyChoice, a.keyChoice_, std::move(choice));
        publish(a, A::askingKey, a.askingKey_, true);
    }
    static void setQuitting(M& m, QStringList apps, bool stalled) {
        using Q = OnboardingQuitting::Field;
        OnboardingQuitting& q = m.quitting_;
        publish(q, Q::apps, q.apps_, std::move(apps));
        publish(q, Q::stalled, q.stalled_, stalled);
    }
    static void setRestarts(M& m, std::vector<AgentSession> sessions,
                            std::optional<QString> confirming, std::set<QString> restarting,
                            std::optional<QString> notice) {
        using R = OnboardingRestarts::Field;
        OnboardingRestarts& r = m.restarts_;
        publish(r, R::sessions, r.sessions_, std::move(sessions));
        publish(r, R::confirming, r.confirming_, std::move(confirming));
        publish(r, R::restarting, r.restarting_, std::move(restarting));
        publish(r, R::notice, r.notice_, std::move(notice));
        publish(r, R::showing, r.showing_, true);
    }
    static void setCatalog(M& m, std::vector<CatalogConnector> connectors,
                           OnboardingCatalog::Load load) {
        OnboardingCatalog& c = m.catalog_;
        publish(c, OnboardingCatalog::Field::connectors, c.connectors_, std::move(connectors));
        publish(c, OnboardingCatalog::Field::load, c.load_, std::move(load));
    }
    static void setCatalogWaiting(M& m, std::map<QString, QDateTime> waiting) {
        OnboardingCatalog& c = m.catalog_;
        publish(c, OnboardingCatalog::Field::waiting, c.waiting_, std::move(waiting));
    }
    static void setCatalogWorking(M& m, std::set<QString> working) {
        OnboardingCatalog& c = m.catalog_;
        publish(c, OnboardingCatalog::Field::working, c.working_, std::move(working));
    }
    static void setCatalogNotice(M& m, std::optional<QString> notice) {
        OnboardingCatalog& c = m.catalog_;
        publish(c, OnboardingCatalog::Field::notice, c.notice_, std::move(notice));
    }
    static void setFinishing(M& m, bool addMenuBar) {
        OnboardingFinish& f = m.finish_;
        f.finishing_ = true;
        publish(f, OnboardingFinish::Field::addingToMenuBar, f.addingToMenuBar_, addMenuBar);
        publish(f, OnboardingFinish::Field::closing, f.closing_, !addMenuBar);
    }
    // The intro as it stands `seconds` after it started (held at the wipe unless released), and
    // how long it has waited for the flow to start up.
    static void setIntro(M& m, const QDateTime& now, double seconds, bool released,
                         std::optional<double> waiting) {
        OnboardingIntro& i = m.intro_;
        i.running_ = true;
        // The window has drawn: the moment chosen stands, and a first frame does not restart it.
        i.framed_ = true;
        i.started_ = now.addMSecs(-qint64(seconds * 1000));
        i.released_ = released ? std::optional<QDateTime>(i.started_) : std::nullopt;
        i.startingUpSince_ = waiting
                                 ? std::optional<QDateTime>(now.addMSecs(-qint64(*waiting * 1000)))
                                 : std::nullopt;
    }
};

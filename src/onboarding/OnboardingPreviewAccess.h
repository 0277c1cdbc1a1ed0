#pragma once

#include "onboarding/OnboardingModel.h"

// Puts a model that never runs the CLI into a chosen state, for the onboarding preview mode
// that pictures each page in each of its states.
class OnboardingPreviewAccess {
public:
    using Field = OnboardingModel::Field;
    using M = OnboardingModel;

    static void setStep(M& m, M::Step step) { m.setStep(step); }
    static void setInstall(M& m, M::Install install) {
        m.publish(Field::install, m.install_, std::move(install));
    }
    static void setAccount(M& m, std::optional<AccountStatus> account) {
        m.publish(Field::account, m.account_, std::move(account));
    }
    static void setHarnesses(M& m, std::vector<Harness> rows, std::set<QString> selected) {
        m.publish(Field::harnesses, m.harnesses_, std::move(rows));
        m.publish(Field::selected, m.selected_, std::move(selected));
        m.publish(Field::harnessesLoaded, m.harnessesLoaded_, true);
    }
    static void setSetup(M& m, M::Setup setup, bool progress) {
        m.publish(Field::setup, m.setup_, std::move(setup));
        m.publish(Field::showProgress, m.showProgress_, progress);
    }
    static void setCatalog(M& m, std::vector<CatalogConnector> connectors, M::CatalogLoad load) {
        m.publish(Field::catalog, m.catalog_, std::move(connectors));
        m.publish(Field::catalogLoad, m.catalogLoad_, std::move(load));
    }
    static void setCatalogWaiting(M& m, std::map<QString, QDateTime> waiting) {
        m.publish(Field::catalogWaiting, m.catalogWaiting_, std::move(waiting));
    }
    static void setCatalogWorking(M& m, std::set<QString> working) {
        m.publish(Field::catalogWorking, m.catalogWorking_, std::move(working));
    }
    static void setCatalogNotice(M& m, std::optional<QString> notice) {
        m.publish(Field::catalogNotice, m.catalogNotice_, std::move(notice));
    }
    static void setFinishing(M& m, bool addMenuBar) {
        m.finishing_ = true;
        m.publish(Field::addingToMenuBar, m.addingToMenuBar_, addMenuBar);
        m.publish(Field::closing, m.closing_, !addMenuBar);
    }
    // The intro as it stands `seconds` after it started (held at the wipe unless released), and
    // how long it has waited for the flow to start up.
    static void setIntro(M& m, const QDateTime& now, double seconds, bool released,
                         std::optional<double> waiting) {
        m.introRunning_ = true;
        m.introStarted_ = now.addMSecs(-qint64(seconds * 1000));
        m.introReleased_ = released ? std::optional<QDateTime>(m.introStarted_) : std::nullopt;
        m.startingUpSince_ = waiting
                                 ? std::optional<QDateTime>(now.addMSecs(-qint64(*waiting * 1000)))
                                 : std::nullopt;
    }
};

#pragma once

#include "graphics/LogoSpinner.h"
#include "graphics/ProgressFlow.h"

#include <QVariantMap>
#include <memory>

// An onboarding flow read from a fixture, for the progress page: "agents" ([{"id", "name",
// "connected"}], all installed), "ids" (connected or disconnected by the setup), "disconnects",
// "finished" (agents whose part is done) and "setup" ("running", "done", "failed"), with
// "connectors" for a connector setup under way.
class FixtureFlow : public ProgressFlow {
    Q_OBJECT
    Q_PROPERTY(QVariantMap fixture READ fixture WRITE setFixture)

public:
    using ProgressFlow::ProgressFlow;

    QVariantMap fixture() const { return fixture_; }
    void setFixture(const QVariantMap& fixture);

    std::vector<Harness> harnesses() const override { return harnesses_; }
    QStringList progressIDs() const override { return ids_; }
    std::set<QString> progressDisconnects() const override { return disconnects_; }
    std::set<QString> finished() const override { return finished_; }
    Setup setup() const override { return setup_; }
    bool settingUpConnectors() const override { return connectors_; }
    void finishProgress() override {}

private:
    QVariantMap fixture_;
    std::vector<Harness> harnesses_;
    QStringList ids_;
    std::set<QString> disconnects_, finished_;
    Setup setup_ = Setup::running;
    bool connectors_ = false;
};

// The spinning logo's spinner for a render: still (as with less motion) unless the fixture
// says "spinning": true.
class FixtureLogo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap fixture WRITE setFixture READ fixture)
    Q_PROPERTY(LogoSpinner* spinner READ spinner NOTIFY spinnerChanged)

public:
    using QObject::QObject;
    QVariantMap fixture() const { return {}; }
    void setFixture(const QVariantMap& fixture);
    LogoSpinner* spinner() const { return spinner_.get(); }

signals:
    void spinnerChanged();

private:
    std::unique_ptr<LogoSpinner> spinner_;
};

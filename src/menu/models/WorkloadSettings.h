#pragma once

#include "cli/StrategyChoice.h"
#include "cli/WorkloadDetail.h"
#include "companion/CompanionViewModel.h"
#include "menu/models/WorkloadSettingValue.h"

#include <QList>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The settings card under an expanded workload row: the workload's strategy, slug, settings and
// savings tags once its detail is read (a spinner before, its error with "Retry" after a failed
// read), and "Edit" (workloads the editor handles, never a company's nor in the onboarding's
// preview) and "Use" (a workload that is not current and has a model; pressable only on the
// agent's own list while no switch runs).
class WorkloadSettings : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY viewChanged)
    Q_PROPERTY(QString choiceId READ choiceId WRITE setChoiceId NOTIFY viewChanged)
    Q_PROPERTY(bool confirmed READ confirmed WRITE setConfirmed NOTIFY viewChanged)
    Q_PROPERTY(State state READ state NOTIFY viewChanged)
    Q_PROPERTY(QString strategyLabel READ strategyLabel NOTIFY viewChanged)
    Q_PROPERTY(QString slug READ slug NOTIFY viewChanged)
    // In display order.
    Q_PROPERTY(QList<WorkloadSettingValue> settings READ settings NOTIFY viewChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY viewChanged)
    Q_PROPERTY(QString error READ error NOTIFY viewChanged)
    Q_PROPERTY(bool showsEdit READ showsEdit NOTIFY viewChanged)
    Q_PROPERTY(bool showsUse READ showsUse NOTIFY viewChanged)
    Q_PROPERTY(bool useEnabled READ useEnabled NOTIFY viewChanged)

public:
    enum class State { Detail, Error, Loading };
    Q_ENUM(State)

    using CompanionViewModel::CompanionViewModel;

    const QString& client() const { return client_; }
    void setClient(const QString& client);
    const QString& choiceId() const { return choiceId_; }
    void setChoiceId(const QString& id);
    bool confirmed() const { return confirmed_; }
    void setConfirmed(bool confirmed);

    State state() const;
    QString strategyLabel() const;
    QString slug() const;
    QList<WorkloadSettingValue> settings() const;
    QStringList tags() const;
    QString error() const;
    bool showsEdit() const;
    bool showsUse() const { return useModel().has_value(); }
    bool useEnabled() const;
    // The model "Use" hands on: the detail's, else the list entry's; none when current.
    std::optional<QString> useModel() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void use();
    // Opens the workload editor on this workload (through the app, which owns the editor).
    Q_INVOKABLE void edit();

protected:
    // What it shows is read from the model when asked.
    void rebuild(const CompanionWatch*) override {}

private:
    std::optional<StrategyChoice> choice() const;
    const WorkloadDetail* detail() const;

    QString client_;
    QString choiceId_;
    bool confirmed_ = false;
};

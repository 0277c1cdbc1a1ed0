#pragma once

#include "companion/CompanionViewModel.h"
#include "menu/agents/HarnessDetailValue.h"

#include <QtQmlIntegration/qqmlintegration.h>

// The view model of one agent's detail card: the card's rules over the central model's state
// for the chosen range, as the values its view binds. Main thread only.
class HarnessDetailModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString harness READ harness WRITE setHarness NOTIFY viewChanged)
    Q_PROPERTY(HarnessDetailValue view READ view NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;
    const QString& harness() const { return harness_; }
    void setHarness(const QString& id);
    const HarnessDetailValue& view() const { return view_; }

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QString harness_;
    HarnessDetailValue view_;
};

#pragma once

#include "menu/CompanionViewModel.h"

#include <QtQmlIntegration/qqmlintegration.h>

// The view model of one agent's detail card: the card's rules over the central model's state
// for the chosen range, as the values its view binds. Main thread only.
class HarnessDetailModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString harness READ harness WRITE setHarness NOTIFY viewChanged)

public:
    using CompanionViewModel::CompanionViewModel;
    const QString& harness() const { return harness_; }
    void setHarness(const QString& id);

protected:
    QVariantMap build(const CompanionWatch& companion) override;

private:
    QString harness_;
};

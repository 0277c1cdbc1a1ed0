#pragma once

#include "companion/CompanionViewModel.h"
#include "menu/agents/HarnessRowGroupValue.h"
#include "ui/KeyedListModel.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The sessions and apps of one agent that wait for a restart (or, without an agent, those of
// agents that have no row), and what stands with the agent's row: its inline app, the update
// note and the update row. Main thread only.
class HarnessRowGroupModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    // Empty: the agents without a row.
    Q_PROPERTY(QString harness READ harness WRITE setHarness NOTIFY viewChanged)
    Q_PROPERTY(KeyedListModel* apps READ apps CONSTANT)
    Q_PROPERTY(KeyedListModel* sessions READ sessions CONSTANT)
    // What stands under the agent's row (HarnessRowGroup::Under).
    Q_PROPERTY(int under READ under NOTIFY viewChanged)
    Q_PROPERTY(HarnessRowGroupValue view READ view NOTIFY viewChanged)

public:
    explicit HarnessRowGroupModel(QObject* parent = nullptr);
    int under() const { return under_; }
    const QString& harness() const { return harness_; }
    void setHarness(const QString& id);
    KeyedListModel* apps() { return &apps_; }
    KeyedListModel* sessions() { return &sessions_; }
    const HarnessRowGroupValue& view() const { return view_; }

    Q_INVOKABLE void updateHarness();

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QString harness_;
    int under_ = 0;
    HarnessRowGroupValue view_;
    KeyedListModel apps_{{QStringLiteral("app")}};
    KeyedListModel sessions_{{QStringLiteral("session")}};
};

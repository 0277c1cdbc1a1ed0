#pragma once

#include "cli/StrategyChoice.h"
#include "companion/CompanionViewModel.h"
#include "ui/KeyedListModel.h"

#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// The Workloads tab of an agent's model card: the agent's workloads (or, while its own list
// loads, another agent's with nothing current) narrowed by the card's search, one row expanded
// into its settings at a time, with the list's loading, error and empty states. Return takes the
// first listed workload with a model, and only from the agent's own list.
class WorkloadPicker : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString client READ client WRITE setClient NOTIFY clientChanged)
    Q_PROPERTY(KeyedListModel* rows READ rows CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY viewChanged)
    Q_PROPERTY(bool confirmed READ confirmed NOTIFY viewChanged)
    Q_PROPERTY(QString error READ error NOTIFY viewChanged)
    // The agent's own load failed while another agent's list is shown.
    Q_PROPERTY(bool errorAbove READ errorAbove NOTIFY viewChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY viewChanged)

public:
    enum class State { List, Loading, Error, Empty };
    Q_ENUM(State)

    explicit WorkloadPicker(QObject* parent = nullptr);

    const QString& client() const { return client_; }
    void setClient(const QString& client);
    KeyedListModel* rows() { return &rows_; }
    const KeyedListModel* rows() const { return &rows_; }

    State state() const;
    bool confirmed() const { return confirmed_; }
    QString error() const;
    bool errorAbove() const { return hasSet_ && !confirmed_ && !error().isEmpty(); }
    bool canCreate() const { return hasSet_ && canCreate_; }

    // The workloads shown, in list order.
    const std::vector<StrategyChoice>& shown() const { return shown_; }
    std::optional<StrategyChoice> choice(const QString& id) const;

    // Expands the row (collapsing any other) and loads its settings, or collapses it.
    Q_INVOKABLE void toggle(const QString& id);
    Q_INVOKABLE void retry();
    Q_INVOKABLE bool submit();

signals:
    void clientChanged();

protected:
    void rebuild(const CompanionWatch* companion) override;

private:
    QString client_;
    KeyedListModel rows_;
    std::vector<StrategyChoice> shown_;
    bool hasSet_ = false;
    bool confirmed_ = false;
    bool canCreate_ = false;
};

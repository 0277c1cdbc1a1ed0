#pragma once

#include "companion/PublishedField.h"
#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/UsageGrouping.h"

#include <QObject>
#include <QString>
#include <optional>
#include <set>

// What the user chose to look at in the usage history: the range, the metric, the grouping and
// the lines hidden from the chart. Written by the model's range and chart commands (which start
// the reads a choice needs); each change is announced here.
class HistorySelection : public QObject {
    Q_OBJECT

public:
    enum class Field { historyRange, historyMetric, hiddenGroups, historyGrouping };
    Q_ENUM(Field)

    explicit HistorySelection(QObject* parent = nullptr)
        : QObject(parent), historyRange_(HistoryRange::today()),
          historyMetric_(HistoryMetric::cost) {}

    // The grouping in effect: the one chosen, else by model.
    UsageGrouping historyGrouping() const {
        return historyGroupingValue_.value_or(UsageGrouping::model());
    }
    void setHistoryGrouping(UsageGrouping grouping) {
        publish(*this, Field::historyGrouping, historyGroupingValue_, std::move(grouping));
    }

    // Shows the line again if hidden, else hides it.
    void toggleGroup(const QString& id) {
        changeHiddenGroups([&](std::set<QString>& hidden) {
            if (!hidden.erase(id))
                hidden.insert(id);
        });
    }

    // The user chose a range: the first-range probe no longer moves it. Not announced.
    bool pickedRange() const { return pickedRange_; }
    void setPickedRange(bool picked) { pickedRange_ = picked; }

signals:
    void changed(HistorySelection::Field field);

public:
    const HistoryRange& historyRange() const { return historyRange_; }
    void setHistoryRange(HistoryRange value) {
        publish(*this, Field::historyRange, historyRange_, std::move(value));
    }
    const HistoryMetric& historyMetric() const { return historyMetric_; }
    void setHistoryMetric(HistoryMetric value) {
        publish(*this, Field::historyMetric, historyMetric_, std::move(value));
    }
    const std::set<QString>& hiddenGroups() const { return hiddenGroups_; }
    void setHiddenGroups(std::set<QString> value) {
        publish(*this, Field::hiddenGroups, hiddenGroups_, std::move(value));
    }
    template <typename Change> void changeHiddenGroups(Change&& change) {
        publishChange(*this, Field::hiddenGroups, hiddenGroups_, std::forward<Change>(change));
    }

private:
    std::optional<UsageGrouping> historyGroupingValue_;
    bool pickedRange_ = false;

    HistoryRange historyRange_{};
    HistoryMetric historyMetric_{};
    std::set<QString> hiddenGroups_{};
};

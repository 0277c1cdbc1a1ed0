#pragma once

#include "charts/SwatchRow.h"
#include "ui/Flag.h"
#include "ui/Follow.h"
#include "usage/BudgetPace.h"
#include "usage/HistoryMetric.h"
#include "usage/UsageHistory.h"

#include <QList>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// The figures of the card that shows one day of the line chart: the date, the other metric's
// figure, the day's total (of every group, hidden lines included), the day's budget allowance
// with its pacing sentence, and the largest groups drawn as lines that day (at most 8, ties in
// line order). It follows only the card's day box; the chart hands it the rest whenever its
// content changes. Main thread only.
class HistoryDayCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its line chart")
    Q_PROPERTY(QString date READ date NOTIFY changed)
    Q_PROPERTY(QString other READ other NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(bool hasLimit READ hasLimit NOTIFY changed)
    Q_PROPERTY(QString limit READ limit NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    Q_PROPERTY(QList<SwatchRow> rows READ rows NOTIFY changed)

public:
    struct Content {
        QString date;
        QString other; // empty: not shown
        QString total;
        std::optional<QString> limit;
        QString explanation;
        QList<SwatchRow> rows;
        bool operator==(const Content&) const = default;
    };
    static constexpr int maxRows = 8;

    // The card of day `index` (clamped to the last day; day 0 without one).
    static Content content(const UsageHistory& history,
                           const std::vector<UsageHistory::Group>& lines, HistoryMetric metric,
                           const std::vector<std::optional<double>>& budget,
                           const std::optional<BudgetPace>& pace, std::optional<int> index);

    explicit HistoryDayCardModel(QObject* parent = nullptr) : QObject(parent) {}

    // The box of the day shown; its changes rebuild the card.
    void follow(Flag* index);
    void setData(UsageHistory history, std::vector<UsageHistory::Group> lines, HistoryMetric metric,
                 std::vector<std::optional<double>> budget, std::optional<BudgetPace> pace);
    const Content& shown() const { return content_; }

    QString date() const { return content_.date; }
    QString other() const { return content_.other; }
    QString total() const { return content_.total; }
    bool hasLimit() const { return content_.limit.has_value(); }
    QString limit() const { return content_.limit.value_or(QString()); }
    QString explanation() const { return content_.explanation; }
    const QList<SwatchRow>& rows() const { return content_.rows; }

signals:
    void changed();

private:
    void rebuild();

    Follow<Flag> index_{this};
    UsageHistory history_;
    std::vector<UsageHistory::Group> lines_;
    HistoryMetric metric_ = HistoryMetric::cost;
    std::vector<std::optional<double>> budget_;
    std::optional<BudgetPace> pace_;
    Content content_;
};

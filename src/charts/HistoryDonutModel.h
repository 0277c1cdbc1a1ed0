#pragma once

#include "charts/ChartValues.h"
#include "charts/SwatchRow.h"
#include "ui/Flag.h"
#include "ui/KeyedListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The chart of a one-day history: a ring with a segment per group (largest first, clockwise
// from twelve o'clock, a small gap cut from the end of each), the share of the group in focus
// in its centre, and beside it the list of groups with their amounts. The pointer over a row
// puts its group in focus and dims the other segments; a click pins a row, which stays in focus
// while the pointer is elsewhere. An Other group that folded members opens a card listing them
// (`showOther`, the host's box) and is never pinned. Main thread only.
class HistoryDonutModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UsageHistory history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(QString metric READ metricName WRITE setMetricName NOTIFY metricChanged)
    Q_PROPERTY(Flag* showOther READ showOther WRITE setShowOther NOTIFY showOtherChanged)
    Q_PROPERTY(Flag* hover READ hover CONSTANT)
    Q_PROPERTY(Flag* pinned READ pinned CONSTANT)
    Q_PROPERTY(KeyedListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool hasCentre READ hasCentre NOTIFY changed)
    Q_PROPERTY(QString share READ share NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QList<SwatchRow> members READ members NOTIFY changed)
    Q_PROPERTY(double cardHeight READ cardHeight NOTIFY changed)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY changed)

public:
    // The gap cut from the end of every segment, in turns: 1.6 points of the 100-point ring.
    static constexpr double gap = 0.016 / 3.14159265358979323846;
    static constexpr double minimumSegment = 0.002;

    struct Segment {
        double start = 0; // turns from twelve o'clock, clockwise
        double end = 0;
        std::uint32_t hex = 0;
        bool active = false;
        bool operator==(const Segment&) const = default;
    };
    static std::optional<QString> activeID(const std::vector<UsageHistory::Group>& ranked,
                                           const std::optional<QString>& hover,
                                           const std::optional<QString>& pinned);
    static std::vector<Segment> segments(const std::vector<UsageHistory::Group>& ranked,
                                         HistoryMetric metric,
                                         const std::optional<QString>& active);
    // The centre's share: a whole percentage, halves away from zero.
    static QString share(double value, double total);
    // The member card's scroll view: as tall as its rows, at most 154 points.
    static double cardHeight(int members);

    explicit HistoryDonutModel(QObject* parent = nullptr);

    const UsageHistory& history() const { return history_; }
    void setHistory(const UsageHistory& history);
    QString metricName() const { return HistoryMetrics::rawValue(metric_); }
    void setMetricName(const QString& name);
    Flag* showOther() const { return showOther_; }
    void setShowOther(Flag* flag);
    Flag* hover() { return &hover_; }
    Flag* pinned() { return &pinned_; }
    KeyedListModel* rows() { return &rows_; }

    const std::vector<Segment>& shownSegments() const { return segments_; }
    // Segments other than the active one are dimmed while a row is hovered or pinned.
    bool focused() const;
    bool hasCentre() const { return !ranked_.empty(); }
    QString share() const { return share_; }
    QString name() const { return name_; }
    const QList<SwatchRow>& members() const { return members_; }
    double cardHeight() const { return cardHeight(int(members_.size())); }
    QString accessibilityValue() const { return accessibility_; }

    // Rows write `hover` and `pinned` through the panel's row-hover rules (HoverKit).
    Q_INVOKABLE void toggleOther();
    Q_INVOKABLE void closeOther();

signals:
    void historyChanged();
    void metricChanged();
    void showOtherChanged();
    void changed();
    void focusChanged();

private:
    static std::optional<QString> id(const Flag& flag);
    void rebuild();
    void refocus();

    UsageHistory history_;
    HistoryMetric metric_ = HistoryMetric::cost;
    QPointer<Flag> showOther_;
    Flag hover_;
    Flag pinned_;
    KeyedListModel rows_;
    std::vector<UsageHistory::Group> ranked_;
    std::vector<Segment> segments_;
    QString share_;
    QString name_;
    QList<SwatchRow> members_;
    QString accessibility_;
};

#pragma once

#include "charts/ChartValues.h"
#include "charts/HistoryDayCardModel.h"
#include "charts/HistoryPlotModel.h"
#include "charts/HoverFlags.h"
#include "charts/LegendGroups.h"
#include "companion/CompanionViewModel.h"
#include "ui/Flag.h"
#include "ui/Follow.h"
#include "ui/KeyedListModel.h"
#include "usage/BudgetPace.h"
#include "usage/ChartScale.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQmlParserStatus>
#include <QSet>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The line chart of a usage history, for one metric: what its plot draws (one line per visible
// group, the total, the daily budget allowance), its scale and grid, the hover marks of a day,
// the day card's content and the day picked from the pointer. Hidden lines come from the chart's
// own toggles (`hidden`, a box of ids) or, without them, from the companion; they never change
// the totals or the scale. A chart with its own toggles drops a budget line that would stretch
// its scale; the usage section's chart stretches the scale instead. Main thread only.
class HistoryLineModel : public CompanionViewModel, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(UsageHistory history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(QString metric READ metricName WRITE setMetricName NOTIFY metricChanged)
    Q_PROPERTY(Flag* reveal READ reveal WRITE setReveal NOTIFY revealChanged)
    Q_PROPERTY(Flag* hidden READ hidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(Flag* focus READ focus WRITE setFocus NOTIFY focusChanged)
    Q_PROPERTY(HoverFlags* hover READ hover WRITE setHover NOTIFY hoverChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY widthChanged)

    Q_PROPERTY(HistoryPlotModel plotModel READ plotModel NOTIFY plotChanged)
    Q_PROPERTY(QStringList dates READ dates NOTIFY contentChanged)
    Q_PROPERTY(LegendGroups legendGroups READ legendGroups NOTIFY contentChanged)
    Q_PROPERTY(KeyedListModel* grid READ grid CONSTANT)
    Q_PROPERTY(bool labelsShown READ labelsShown NOTIFY contentChanged)
    Q_PROPERTY(bool ownToggles READ ownToggles NOTIFY hiddenChanged)
    Q_PROPERTY(QString accessibilityValue READ accessibilityValue NOTIFY contentChanged)
    Q_PROPERTY(int revision READ revision NOTIFY contentChanged)
    Q_PROPERTY(bool appeared READ appeared NOTIFY appearedChanged)
    Q_PROPERTY(HistoryDayCardModel* dayCard READ dayCard CONSTANT)
    // A side card beside the panel is open: the day card stays closed.
    Q_PROPERTY(bool sideCardOpen READ sideCardOpen NOTIFY sideCardChanged)

public:
    static constexpr double plotHeight = 100;
    static constexpr double gutter = 38;
    static constexpr double top = 8;

    // What the chart draws, worked out from its inputs.
    struct Prepared {
        std::vector<UsageHistory::Group> ranked;  // the legend's entries, hidden ones included
        std::vector<UsageHistory::Group> visible; // the lines, in ranked order
        std::vector<double> totals;
        std::optional<BudgetPace> pace;
        std::vector<std::optional<double>> allowances;
        ChartScale scale;
        std::optional<QString> focused;
        HistoryPlotModel plot;
        QString gridIdentity;
        std::vector<std::pair<double, QString>> ticks; // y in the plot, label
        QString accessibility;
        int revision = 0;
    };
    struct Budget {
        std::optional<BudgetPace> pace;
        std::vector<std::optional<double>> allowances;
    };

    // The budget line to draw for a history's totals: none for tokens or without a pace, and
    // none for a chart with its own toggles whose allowance would rise above its spend's scale.
    static Budget budgetLine(HistoryMetric metric, const std::vector<double>& totals, Budget budget,
                             bool ownToggles);
    static Prepared prepare(const UsageHistory& history, HistoryMetric metric,
                            const std::set<QString>& hidden, const Budget& budget,
                            const std::optional<QString>& focus, bool drawIn);
    // The height of a value in the 100-point plot.
    static double y(const ChartScale& scale, double value);
    // The day nearest to the pointer's x (the earlier of two as near); none without days.
    static std::optional<int> nearestDay(double x, int days, double width);

    // The marks of a hovered day: the dashed rule at x, the total's dot and one dot per line
    // (and the budget's) that has a value that day.
    struct Marks {
        double x = 0;
        QPointF total;
        bool showsLines = false;
        struct Dot {
            QPointF center;
            QColor color;
        };
        std::vector<Dot> dots;
    };
    std::optional<Marks> marks(std::optional<int> day) const;

    explicit HistoryLineModel(QObject* parent = nullptr);
    ~HistoryLineModel() override;

    void classBegin() override {}
    void componentComplete() override;

    void setCompanion(QObject* companion) override;
    const UsageHistory& history() const { return history_; }
    void setHistory(const UsageHistory& history);
    QString metricName() const { return HistoryMetrics::rawValue(metric_); }
    void setMetricName(const QString& name);
    Flag* reveal() const { return reveal_; }
    void setReveal(Flag* flag);
    Flag* hidden() const { return hidden_; }
    void setHidden(Flag* flag);
    Flag* focus() const { return focus_; }
    void setFocus(Flag* flag);
    HoverFlags* hover() const { return hover_; }
    void setHover(HoverFlags* flags);
    double width() const { return width_; }
    void setWidth(double width);

    const Prepared& prepared() const { return prepared_; }
    const HistoryPlotModel& plotModel() const { return prepared_.plot; }
    QStringList dates() const;
    LegendGroups legendGroups() const { return {prepared_.ranked}; }
    KeyedListModel* grid() { return &grid_; }
    bool labelsShown() const { return !prepared_.totals.empty(); }
    bool ownToggles() const { return hidden_ != nullptr; }
    QString accessibilityValue() const { return prepared_.accessibility; }
    int revision() const { return prepared_.revision; }
    bool appeared() const { return appeared_; }
    HistoryDayCardModel* dayCard() { return &dayCard_; }
    const std::vector<QPointF>& totalPoints() const { return totalPoints_; }
    bool sideCardOpen() const;

    // The pointer at x over the plot, and the pointer gone.
    Q_INVOKABLE void hoverAt(double x);
    Q_INVOKABLE void hoverLeft();
    // The chart came on screen: a reveal request is taken (and cleared) once.
    Q_INVOKABLE void appear();

signals:
    void historyChanged();
    void metricChanged();
    void revealChanged();
    void hiddenChanged();
    void focusChanged();
    void hoverChanged();
    void widthChanged();
    void plotChanged();
    void contentChanged();
    void appearedChanged();
    void sideCardChanged();

protected:
    void rebuild(const CompanionWatch*) override { recompute(); }
    bool announced(const CompanionChanges& changes) override;

private:
    void recompute();
    void relayout();
    std::optional<int> hoveredDay() const;

    UsageHistory history_;
    HistoryMetric metric_ = HistoryMetric::cost;
    QPointer<Flag> reveal_;
    Follow<Flag> hidden_{this};
    Follow<Flag> focus_{this};
    QPointer<HoverFlags> hover_;
    double width_ = 0;
    bool complete_ = false;
    bool appeared_ = true;
    bool drawsIn_ = false;

    Prepared prepared_;
    KeyedListModel grid_{{QStringLiteral("at"), QStringLiteral("label")}};
    HistoryDayCardModel dayCard_;
    std::vector<QPointF> totalPoints_;
    std::optional<QSet<int>> snapDays_;
};

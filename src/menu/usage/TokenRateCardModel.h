#pragma once

#include "charts/HistoryPlotModel.h"
#include "menu/usage/TokenRateCard.h"
#include "menu/usage/TokenRatePlot.h"
#include "menu/usage/TokenRateRowValue.h"
#include "menu/usage/UsageHistorySectionModel.h"
#include "ui/Follow.h"
#include "usage/UsageHistory.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>
#include <vector>

// The token-rate card's view model: the window's rate, usage and range come from the usage
// section; the card keeps only its hovered day, its focused model and whether it has appeared,
// for as long as the card keeps its identity. The window's derived figures are rebuilt when the
// section's figures change, never on a hover. Main thread only.
class TokenRateCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UsageHistorySectionModel* section READ section WRITE setSection NOTIFY changed)
    Q_PROPERTY(int hoverIndex READ hoverIndexValue NOTIFY changed)
    Q_PROPERTY(QString focusedModel READ focusedModelValue NOTIFY changed)
    Q_PROPERTY(bool appeared READ appeared NOTIFY changed)
    Q_PROPERTY(bool skeleton READ skeleton NOTIFY changed)
    Q_PROPERTY(QString headlineRate READ headlineRate NOTIFY changed)
    Q_PROPERTY(QString headlineDate READ headlineDate NOTIFY changed)
    Q_PROPERTY(bool showsPlot READ showsPlot NOTIFY changed)
    Q_PROPERTY(bool hasMix READ hasMix NOTIFY changed)
    Q_PROPERTY(QString mixCaption READ mixCaption NOTIFY changed)
    Q_PROPERTY(QString mixShare READ mixShare NOTIFY changed)
    Q_PROPERTY(QList<double> mixValues READ mixValues NOTIFY changed)
    Q_PROPERTY(QList<QColor> mixColors READ mixColors NOTIFY changed)
    Q_PROPERTY(double mixTotal READ mixTotal NOTIFY changed)
    Q_PROPERTY(QList<TokenRateRowValue> rows READ rowValues NOTIFY changed)
    Q_PROPERTY(double rateColumnWidth READ rateColumnWidth NOTIFY changed)
    Q_PROPERTY(bool interactive READ interactive NOTIFY changed)
    Q_PROPERTY(HistoryPlotModel plotModel READ plotModel NOTIFY changed)
    Q_PROPERTY(bool dayHovered READ dayHovered NOTIFY changed)
    Q_PROPERTY(QStringList dateKeys READ dateKeys NOTIFY changed)

public:
    explicit TokenRateCardModel(QObject* parent = nullptr);

    UsageHistorySectionModel* section() const { return section_; }
    void setSection(UsageHistorySectionModel* section);
    // The inputs directly, for tests and the render tool.
    void setInputs(std::optional<QString> rate, std::optional<Usage> usage, HistoryRange range,
                   bool loading);

    std::optional<int> hoverIndex() const { return hoverIndex_; }
    std::optional<QString> focusedModel() const { return focusedModel_; }
    int hoverIndexValue() const { return hoverIndex_.value_or(-1); }
    QString focusedModelValue() const { return focusedModel_.value_or(QString()); }
    bool appeared() const { return appeared_; }

    const std::vector<TokenRateCard::DayPoint>& points() const { return points_; }
    const std::optional<UsageHistory>& history() const { return history_; }
    const std::vector<TokenRatePlot::Line>& lines() const { return lines_; }
    const ChartScale& scale() const { return scale_; }
    std::vector<QString> dates() const;
    // The same, for the date axis.
    QStringList dateKeys() const;
    // The hovered day while it is one of the points.
    std::optional<int> shownIndex() const;
    std::optional<QString> focusedLine() const;
    bool dayHovered() const { return shownIndex().has_value(); }
    // The plot's lines for the history plot view.
    HistoryPlotModel plotModel() const;

    bool skeleton() const;
    QString headlineRate() const;
    QString headlineDate() const;
    bool showsPlot() const { return points_.size() >= 2; }
    bool interactive() const { return showsPlot(); }
    std::optional<TokenRateCard::TokenMix> mix() const;
    bool hasMix() const { return mix().has_value(); }
    QString mixCaption() const;
    QString mixShare() const;
    QList<double> mixValues() const;
    QList<QColor> mixColors() const;
    double mixTotal() const;
    std::vector<TokenRateCard::BreakdownRow> rows() const;
    QList<TokenRateRowValue> rowValues() const;
    double rateColumnWidth() const { return TokenRateCard::rateColumnWidth(rows()); }

    // The pointer over the plot (x in its own coordinates, the plot `width` wide), or gone.
    Q_INVOKABLE void hoverAt(double x, double width);
    Q_INVOKABLE void hoverEnded();
    // Where day `index` lies in a plot `width` wide.
    Q_INVOKABLE double dayX(int index, double width) const {
        return TokenRatePlot::x(index, int(points_.size()), width);
    }
    Q_INVOKABLE void rowEntered(const QString& id);
    Q_INVOKABLE void rowLeft(const QString& id);
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

signals:
    void changed();

private:
    void rebuild();

    Follow<UsageHistorySectionModel> section_{this};
    std::optional<QString> rate_;
    std::optional<Usage> usage_;
    HistoryRange range_;
    bool loading_ = true;

    std::vector<TokenRateCard::DayPoint> points_;
    std::optional<UsageHistory> history_;
    std::vector<TokenRatePlot::Line> lines_;
    ChartScale scale_;
    std::vector<TokenRateCard::BreakdownRow> fallback_;

    std::optional<int> hoverIndex_;
    std::optional<QString> focusedModel_;
    bool appeared_ = false;
};

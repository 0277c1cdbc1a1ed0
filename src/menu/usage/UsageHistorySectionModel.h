#pragma once

#include "charts/HoverHold.h"
#include "charts/UsageHistoryChartModel.h"
#include "companion/CompanionViewModel.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/usage/BudgetCard.h"
#include "menu/usage/BudgetCardValue.h"
#include "menu/usage/CostSplitPartValue.h"
#include "menu/usage/PillRowFit.h"
#include "menu/usage/UsageHeader.h"
#include "menu/usage/UsageHeaderValue.h"
#include "ui/Flag.h"
#include "usage/HistoryMetric.h"
#include "usage/HistoryRange.h"
#include "usage/UsageGrouping.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The usage block at the top of the panel, for its QML view: the header figures of the chosen
// window, the range pills, the chart area's state, and the small view state the header, its
// cards and the chart share (the donut's Other toggle, the cost split switch, the chart's reveal
// request and the three hover holds). It resets that state when the window, the chart metric or
// the grouping change and when the section leaves the screen. Owned by its view; main thread.
class UsageHistorySectionModel : public CompanionViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MenuPanelModel* panel READ panel WRITE setPanel NOTIFY panelChanged)
    Q_PROPERTY(Flag* other READ other CONSTANT)
    Q_PROPERTY(Flag* split READ split CONSTANT)
    Q_PROPERTY(Flag* reveal READ reveal CONSTANT)
    Q_PROPERTY(HoverHold* budgetHover READ budgetHover CONSTANT)
    Q_PROPERTY(HoverHold* rateHover READ rateHover CONSTANT)
    Q_PROPERTY(HoverHold* rightRateHover READ rightRateHover CONSTANT)
    Q_PROPERTY(bool settled READ settled NOTIFY headerChanged)
    Q_PROPERTY(UsageHeaderValue header READ headerValue NOTIFY headerChanged)
    Q_PROPERTY(QList<CostSplitPartValue> splitParts READ splitParts NOTIFY headerChanged)
    // The default value while there is no card.
    Q_PROPERTY(BudgetCardValue budgetCard READ budgetCardValue NOTIFY headerChanged)
    Q_PROPERTY(int budgetRevision READ budgetRevision NOTIFY headerChanged)
    Q_PROPERTY(int rateRevision READ rateRevision NOTIFY headerChanged)
    Q_PROPERTY(QVariantList rangeItems READ rangeItems NOTIFY rangesChanged)
    Q_PROPERTY(QStringList rangeLabels READ rangeLabels NOTIFY rangesChanged)
    Q_PROPERTY(QStringList rangeIcons READ rangeIcons NOTIFY rangesChanged)
    Q_PROPERTY(QList<bool> rangeReselects READ rangeReselects NOTIFY rangesChanged)
    Q_PROPERTY(QVariant rangeSelection READ rangeSelection NOTIFY rangesChanged)
    Q_PROPERTY(UsageHistoryChartModel::State chartKind READ chartKind NOTIFY chartChanged)
    Q_PROPERTY(double chartHeight READ chartHeight NOTIFY chartChanged)

public:
    explicit UsageHistorySectionModel(QObject* parent = nullptr);
    ~UsageHistorySectionModel() override;

    MenuPanelModel* panel() const { return panel_; }
    void setPanel(MenuPanelModel* panel);
    // The model directly (tests and the render tool hand it over without a panel).
    void setCompanion(QObject* companion) override;
    // The model's moment and calendar (the views' clock without a model).
    QDateTime now() const;
    Calendar calendar() const;

    Flag* other() const { return other_; }
    Flag* split() const { return split_; }
    Flag* reveal() const { return reveal_; }
    HoverHold* budgetHover() const { return budgetHover_; }
    HoverHold* rateHover() const { return rateHover_; }
    HoverHold* rightRateHover() const { return rightRateHover_; }

    const UsageHeader& header() const { return header_; }
    const HistoryRange& range() const { return range_; }
    bool settled() const { return inputs_.settled; }
    // What the header was built from: the token-rate card reads its usage and window here.
    const UsageHeader::Inputs& inputs() const { return inputs_; }
    // The budget card of the figure, while the model has a limit and the figure exists.
    std::optional<BudgetCard> budgetCard() const;
    BudgetCardValue budgetCardValue() const;
    UsageHeaderValue headerValue() const;
    QList<CostSplitPartValue> splitParts() const;
    int budgetRevision() const;
    int rateRevision() const;

    QVariantList rangeItems() const;
    QStringList rangeLabels() const;
    QStringList rangeIcons() const;
    QList<bool> rangeReselects() const;
    QVariant rangeSelection() const;
    // The chart the frame would show, and its height.
    UsageHistoryChartModel::State chartKind() const { return chartKind_; }
    double chartHeight() const { return chartHeight_; }

    // A pill was chosen (an id of rangeItems): a custom one opens the range picker.
    // The range pills' padding in a row of this width beside the group-by button's name.
    // How the range pills and the group-by button share a row of this width, from the pills'
    // labels and icons and the grouping's name as the view lays them out: each pill's padding,
    // and whether the button takes a row of its own under the pills.
    Q_INVOKABLE static double pillPadding(double rowWidth, const QStringList& labels,
                                          const QStringList& icons, const QString& grouping);
    Q_INVOKABLE static bool groupByWraps(double rowWidth, const QStringList& labels,
                                         const QStringList& icons, const QString& grouping);
    Q_INVOKABLE void chooseRange(const QString& id);
    // A click on the spend figure: folds the cost split in or out when there is one.
    Q_INVOKABLE void toggleSplit();
    Q_INVOKABLE void retryChart();
    // A loading spinner came on screen.
    Q_INVOKABLE void spinnerShown();
    // The section left the screen (the panel closed).
    Q_INVOKABLE void disappeared();

    // A hash of everything the token-rate card draws, so its popover refits when it changes.
    static int rateRevision(const std::optional<QString>& rate, const Usage* usage,
                            const HistoryRange& range, bool loading);

signals:
    void panelChanged();
    void headerChanged();
    void rangesChanged();
    void chartChanged();

private:
    void rebuild(const CompanionWatch*) override { refresh(); }
    void refresh();
    UsageHeader::Inputs read(const CompanionWatch& companion) const;
    std::vector<HistoryRange> items() const;

    QPointer<MenuPanelModel> panel_;
    Flag* other_;
    Flag* split_;
    Flag* reveal_;
    HoverHold* budgetHover_;
    HoverHold* rateHover_;
    HoverHold* rightRateHover_;

    UsageHeader::Inputs inputs_;
    UsageHeader header_;
    HistoryRange range_;
    std::optional<HistoryMetric> metric_;
    std::optional<UsageGrouping> grouping_;
    std::optional<QString> extensionMode_;
    bool refreshing_ = false;
    bool again_ = false;
    UsageHistoryChartModel::State chartKind_ = UsageHistoryChartModel::State::Spinner;
    double chartHeight_ = 72;
};

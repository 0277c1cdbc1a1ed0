/*
 * Registers the C++ classes behind the chart views with the QML engine's type registry, in a
 * single pass guarded by a function-local static. QML that imports the module can be loaded only
 * after this has run. The names given here are the ones QML files use, and several differ from the
 * C++ class names.
 */
#include "charts/ChartViews.h"

#include "charts/ChartSpinnerItem.h"
#include "charts/DashedLine.h"
#include "charts/DonutRing.h"
#include "charts/GroupByPicker.h"
#include "charts/HarnessUsageChart.h"
#include "charts/HistoryAxis.h"
#include "charts/HistoryDayCard.h"
#include "charts/HistoryDonut.h"
#include "charts/HistoryEmpty.h"
#include "charts/HistoryHoverMarks.h"
#include "charts/HistoryLegend.h"
#include "charts/HistoryLine.h"
#include "charts/HistoryPlotView.h"
#include "charts/HoverFlags.h"
#include "charts/HoverHold.h"
#include "charts/MarqueeState.h"
#include "charts/ProductSpendChartView.h"
#include "charts/RangeDayMark.h"
#include "charts/RangePicker.h"
#include "charts/RowDigits.h"
#include "charts/SegmentBar.h"
#include "charts/UsageHistoryChart.h"
#include "companion/Companion.h"

#include <QQmlEngine>

namespace ChartViews {

void install() {
    // The lambda runs when the static is first initialised, so a second call registers nothing
    // again; C++ also makes a concurrent first call wait until it is finished. The bool exists
    // only to give the static a value.
    static const bool done = [] {
        // One string serves every registration, so that a single import brings in all of these
        // types.
        const char* uri = "Corvane.Charts";
        qmlRegisterType<MarqueeState>(uri, 1, 0, "MarqueeState");
        // The QML name is the string, not the class: `RowDigits` is `RowDigitsModel` in QML, and
        // many others end in `Rules`. Renaming a C++ class leaves the QML files working as long as
        // the string stays.
        qmlRegisterType<RowDigits>(uri, 1, 0, "RowDigitsModel");
        qmlRegisterType<HoverHold>(uri, 1, 0, "HoverHold");
        qmlRegisterType<ChartSpinnerItem>(uri, 1, 0, "ChartSpinner");
        // QML can name this type, for instance for a property, but an attempt to create one fails
        // with the given message.
        qmlRegisterUncreatableType<Companion>(uri, 1, 0, "Companion",
                                              QStringLiteral("the application's one model"));
        qmlRegisterType<HistoryPlotView>(uri, 1, 0, "HistoryPlotView");
        qmlRegisterType<HoverFlags>(uri, 1, 0, "HoverFlags");
        qmlRegisterType<HistoryLine>(uri, 1, 0, "HistoryLineRules");
        qmlRegisterType<HistoryHoverMarks>(uri, 1, 0, "HistoryHoverMarks");
        qmlRegisterType<HistoryAxis>(uri, 1, 0, "HistoryAxisRules");
        qmlRegisterType<HistoryLegend>(uri, 1, 0, "HistoryLegendRules");
        qmlRegisterUncreatableType<HistoryDayCard>(uri, 1, 0, "HistoryDayCardRules",
                                                   QStringLiteral("made by its line chart"));
        qmlRegisterType<DashedLine>(uri, 1, 0, "DashedLine");
        qmlRegisterType<HistoryDonut>(uri, 1, 0, "HistoryDonutRules");
        qmlRegisterType<DonutRing>(uri, 1, 0, "DonutRing");
        qmlRegisterType<HistoryEmpty>(uri, 1, 0, "HistoryEmptyRules");
        qmlRegisterType<HistoryEmptyRing>(uri, 1, 0, "HistoryEmptyRing");
        qmlRegisterType<UsageHistoryChart>(uri, 1, 0, "UsageHistoryChartRules");
        qmlRegisterType<GroupByPicker>(uri, 1, 0, "GroupByPickerRules");
        qmlRegisterType<RangePicker>(uri, 1, 0, "RangePickerRules");
        qmlRegisterType<RangeDayMark>(uri, 1, 0, "RangeDayMark");
        qmlRegisterType<HarnessUsageChart>(uri, 1, 0, "HarnessUsageChartRules");
        qmlRegisterType<ProductSpendChartView>(uri, 1, 0, "ProductSpendChartRules");
        qmlRegisterType<SegmentBar>(uri, 1, 0, "SegmentBar");
        return true;
    }();
    (void)done;
}

} // namespace ChartViews

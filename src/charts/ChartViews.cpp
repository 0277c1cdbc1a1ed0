#include "charts/ChartViews.h"

#include "charts/ChartSpinnerItem.h"
#include "charts/HoverHold.h"
#include "charts/MarqueeState.h"
#include "charts/PillControl.h"
#include "charts/PillThumb.h"
#include "charts/RowDigits.h"
#include "charts/SegmentBar.h"
#include "charts/TokenRateCardModel.h"
#include "charts/TokenRatePlotItem.h"
#include "charts/UsageHistorySection.h"
#include "charts/UsagePalette.h"
#include "menu/MenuViews.h"

#include <QQmlEngine>

namespace ChartViews {

void install() {
    static const bool done = [] {
        MenuViews::install();
        const char* uri = "Corvane.Charts";
        qmlRegisterType<PillControl>(uri, 1, 0, "PillRules");
        qmlRegisterType<PillThumb>(uri, 1, 0, "PillThumb");
        qmlRegisterType<MarqueeState>(uri, 1, 0, "MarqueeState");
        qmlRegisterType<RowDigits>(uri, 1, 0, "RowDigitsModel");
        qmlRegisterType<HoverHold>(uri, 1, 0, "HoverHold");
        qmlRegisterType<ChartSpinnerItem>(uri, 1, 0, "ChartSpinner");
        qmlRegisterType<SegmentBar>(uri, 1, 0, "SegmentBar");
        qmlRegisterType<UsageHistorySection>(uri, 1, 0, "UsageSectionModel");
        qmlRegisterType<TokenRateCardModel>(uri, 1, 0, "TokenRateCardModel");
        qmlRegisterType<TokenRatePlotItem>(uri, 1, 0, "TokenRatePlot");
        qmlRegisterSingletonType<UsagePalette>(
            uri, 1, 0, "UsagePalette", [](QQmlEngine*, QJSEngine*) { return new UsagePalette; });
        return true;
    }();
    (void)done;
}

} // namespace ChartViews

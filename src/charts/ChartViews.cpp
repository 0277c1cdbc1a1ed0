#include "charts/ChartViews.h"

#include "charts/ChartSpinnerItem.h"
#include "charts/HoverHold.h"
#include "charts/MarqueeState.h"
#include "charts/PillControl.h"
#include "charts/PillThumb.h"
#include "charts/RowDigits.h"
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
        return true;
    }();
    (void)done;
}

} // namespace ChartViews

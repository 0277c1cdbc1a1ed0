#pragma once

#include "usage/UsageHistory.h"

#include <QtQml/qqmlregistration.h>

// A chart's history as the views pass it on (`history: harness.history`); the views read
// nothing in it, the chart models do.
struct UsageHistoryForeign {
    Q_GADGET
    QML_FOREIGN(UsageHistory)
    QML_VALUE_TYPE(usageHistory)
};

#pragma once

#include "usage/HistoryRange.h"

#include <QtQml/qqmlregistration.h>

// A chart's date range as the views pass it on (`range: harness.range`).
struct HistoryRangeForeign {
    Q_GADGET
    QML_FOREIGN(HistoryRange)
    QML_VALUE_TYPE(historyRange)
};

#pragma once

#include <QObject>

// Every published value of the central model, for Companion::changed(Field); its own header so
// that the value types holding the usage and spend state can say which of their values changed.
namespace CompanionFields {
Q_NAMESPACE
enum class Field {
    usage,
    usageUnavailable,
    harnessUsage,
    usageErrors,
    loadingUsage,
    rangeUsage,
    rangeHarnessUsage,
    harnessTotals,
    keyTotals,
    rangeFailed,
    loadingRange,
    harnessGroupUsage,
    harnessGroupFailed,
    cachedUsage,
    defaultRangeDecided,
    aiSpend,
    rangeSpend,
    aiSpendFailed,
    aiSpendUnsupported,
    rangeSpendFailed,
    tagKeys,
    tagSpend,
    loadingRangeSpend,
    failedRangeSpend,
    cachedSpend,
    modelSpend,
    loadingModelSpend,
    modelSpendUnsupported,
};
Q_ENUM_NS(Field)
} // namespace CompanionFields

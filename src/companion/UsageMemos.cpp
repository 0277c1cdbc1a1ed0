/*
 * Clears the memo maps that depend on an announced field, whole rather than by range or harness.
 * The grouped histories mix usage with spend, so fields of both states empty them.
 */
#include "companion/UsageMemos.h"

void UsageMemos::forget(UsageState::Field field) {
    using Field = UsageState::Field;
    switch (field) {
    case Field::usage:
    case Field::rangeUsage:
        histories.clear();
        grouped.clear();
        break;
    case Field::harnessUsage:
    case Field::rangeHarnessUsage:
        harnessCharts.clear();
        break;
    case Field::harnessGroupUsage:
        grouped.clear();
        break;
    default:
        break;
    }
}

void UsageMemos::forget(SpendState::Field field) {
    using Field = SpendState::Field;
    switch (field) {
    // Spend also feeds the budget, so paces and allowances go here along with the charts.
    case Field::aiSpend:
    case Field::rangeSpend:
        outside.clear();
        grouped.clear();
        paces.clear();
        allowances.clear();
        productCharts.clear();
        break;
    // These fields touch nothing but the product charts.
    case Field::modelSpend:
    case Field::modelSpendUnsupported:
    case Field::rangeSpendFailed:
        productCharts.clear();
        break;
    case Field::tagSpend:
        grouped.clear();
        break;
    default:
        break;
    }
}

#include "companion/UsageMemos.h"

void UsageMemos::forget(CompanionFields::Field field) {
    using Field = CompanionFields::Field;
    switch (field) {
    case Field::usage:
    case Field::rangeUsage:
        histories.clear();
        grouped.clear();
        break;
    case Field::aiSpend:
    case Field::rangeSpend:
        outside.clear();
        grouped.clear();
        paces.clear();
        allowances.clear();
        productCharts.clear();
        break;
    case Field::harnessUsage:
    case Field::rangeHarnessUsage:
        harnessCharts.clear();
        break;
    case Field::harnessGroupUsage:
        grouped.clear();
        break;
    case Field::modelSpend:
    case Field::modelSpendUnsupported:
        productCharts.clear();
        break;
    default:
        break;
    }
}

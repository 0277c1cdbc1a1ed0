/*
 * Reads usage rows per harness from wire fields and indexes them by harness id. A row's harness is
 * read as required, the list itself as optional.
 */
#include "usage/HarnessTotals.h"

HarnessTotals::Row HarnessTotals::Row::decode(const Wire::Fields& f) {
    return Row{f.required<QString>("harness"), Amount::field(f, "spendUsd"),
               Amount::field(f, "estimatedUsageCostUsd"), Amount::field(f, "totalTokens"),
               Amount::field(f, "requestCount")};
}

HarnessTotals HarnessTotals::decode(const Wire::Fields& f) {
    return HarnessTotals{f.optional<std::vector<Row>>("harnesses")};
}

std::optional<std::map<QString, HarnessTotals::Row>> HarnessTotals::byHarness() const {
    if (!harnesses)
        return std::nullopt;
    std::map<QString, Row> rows;
    // try_emplace leaves an existing entry alone; assigning through the index operator would let
    // the last repeated row win instead.
    for (const Row& row : *harnesses)
        rows.try_emplace(row.harness, row);
    return rows;
}

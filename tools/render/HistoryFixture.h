#pragma once

#include "usage/UsageHistory.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// A fixture's chart model: "groups" (each an "id", "label", daily "spend", optional daily
// "tokens", "other": true for the folded group, optional "color" "#rrggbb"), "members" of the
// Other group, and the days: "dates", or the last day "end" ("today" or a day key) with one day
// per spend value. Totals and the chart's mode are worked out as the usage reader does.
namespace HistoryFixture {

// None without a "history"; an error text for one that cannot be read.
std::optional<UsageHistory> read(const QVariantMap& fixture, QString* error);

} // namespace HistoryFixture

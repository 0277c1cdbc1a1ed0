#pragma once

#include <QString>

namespace Wire {

// The display label of a routing-strategy id: a fixed table, else the id with "_" as spaces and
// each word capitalised ("prompt_caching" gives "Prompt Caching").
QString strategyLabel(const QString& id);

} // namespace Wire

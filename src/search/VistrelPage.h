#pragma once

#include "platform/Json.h"

#include <QString>
#include <optional>
#include <vector>

// One page read from the hosted agent service: its rows (JSON objects) and where the next page
// starts (none when there is none).
struct VistrelPage {
    std::vector<Json> rows;
    std::optional<QString> cursor;
};

#pragma once

#include "cli/Harness.h"

#include <optional>
#include <vector>

// The panel's agent rows: those shown and, when at least two are idle beside a used one, those
// folded away under "Other".
struct HarnessRows {
    std::vector<Harness> shown;
    std::optional<std::vector<Harness>> folded;
};

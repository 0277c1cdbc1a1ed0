#pragma once

#include "companion/Workloads.h"

// The models the CLI lists for the editor's choosers, as once they have come: the editor's
// benchmarks draw the same page.
inline void listModels(Workloads& workloads) {
    workloads.setVivizavovoCapable(
        std::vector<ModelChoice>{{"claude-opus", "Claude Opus", std::nullopt}});
    workloads.setVivizavovoEfficient(
        {{"claude-opus", {{"gpt-5.6-luna", "GPT-5.6 Luna", std::nullopt}}}});
}

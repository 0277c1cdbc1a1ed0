/*
 * Reads the agent's status from either accepted reply shape and judges whether the agent is at
 * work.
 */
#include "cli/BackgroundAgentStatus.h"

BackgroundAgentStatus::Envelope BackgroundAgentStatus::Envelope::decode(const Wire::Fields& f) {
    return {f.required<std::vector<BackgroundAgentStatus>>("data")};
}

BackgroundAgentStatus BackgroundAgentStatus::decode(const Wire::Fields& f) {
    return {f.required<bool>("enabled"), f.optional<QString>("service"),
            f.optional<QString>("state"), f.optional<bool>("environmentOptOut")};
}

BackgroundAgentStatus BackgroundAgentStatus::decodeReply(std::string_view bytes) {
    try {
        auto envelope = Wire::decode<Envelope>(bytes);
        // An empty list falls through like a failed envelope, so {"data": []} ends in the bare
        // row's error.
        if (!envelope.data.empty())
            return envelope.data.front();
    } catch (const Wire::DecodeError&) {
    }
    return Wire::decode<BackgroundAgentStatus>(bytes);
}

bool BackgroundAgentStatus::isActive() const {
    return state == QLatin1String("running") || state == QLatin1String("scheduled");
}

bool BackgroundAgentStatus::needsAppRefreshFallback() const {
    if (!state)
        return !enabled;
    // Tested before the enabled flag, so a running agent needs no fallback even when marked as not
    // enabled.
    if (isActive())
        return false;
    if (!enabled)
        return true;
    return state == QLatin1String("disabled");
}

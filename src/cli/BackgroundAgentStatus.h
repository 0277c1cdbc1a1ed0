#pragma once

#include "cli/Wire.h"

#include <QString>
#include <optional>
#include <string_view>
#include <vector>

// One row of the background agent's status reply, with the two judgements drawn from it.
struct BackgroundAgentStatus {
    struct Envelope {
        std::vector<BackgroundAgentStatus> data;
        static Envelope decode(const Wire::Fields& f);
    };

    bool enabled = false;
    std::optional<QString> service;
    std::optional<QString> state;
    std::optional<bool> environmentOptOut;

    bool operator==(const BackgroundAgentStatus&) const = default;

    static BackgroundAgentStatus decode(const Wire::Fields& f);
    // The reply is either {"data": [rows]} (the first row counts) or one bare row; when the
    // envelope fails or is empty the bytes are read as a bare row, whose error is the one thrown.
    static BackgroundAgentStatus decodeReply(std::string_view bytes);

    bool isActive() const;
    // The agent is not doing its work, so the application runs the CLI's sync itself.
    bool needsAppRefreshFallback() const;
};

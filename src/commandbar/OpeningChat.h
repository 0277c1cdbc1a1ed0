#pragma once

#include <QString>
#include <optional>

// A chat shared through a link, on its way to opening as a local session: the "opening" line
// shows it, and its failure once it has one.
struct OpeningChat {
    QString harness;
    QString title;
    std::optional<QString> failure;
    bool operator==(const OpeningChat&) const = default;
};

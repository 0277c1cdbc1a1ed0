#pragma once

#include "sessions/RestartHandOff.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// What a round of restarts tells the user once it has ended: one note over the sessions that
// handed back and the terminals that refused, and the resume commands it copies. Pure.
struct RestartRoundNote {
    // Empty: the round has nothing to say.
    QString note;
    // One command per line.
    std::optional<QString> paste;
    bool operator==(const RestartRoundNote&) const = default;

    // `tried`: the sessions the round restarted; `refused`: the names of the terminals that
    // would not let the app control them.
    static RestartRoundNote make(std::size_t tried, const std::vector<RestartHandOff>& handOffs,
                                 const QStringList& refused);
    // The sentence for a terminal that refused, with what to turn on.
    static QString refusal(const QString& terminal);
};

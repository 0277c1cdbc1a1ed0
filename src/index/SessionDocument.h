#pragma once

#include "index/SessionTurns.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One session as a transcript reader normalised it, before the index stores it.
struct SessionDocument {
    using Turn = SessionTurn;

    QString harness;
    QString sessionID;
    std::optional<QString> cwd;
    std::optional<QString> title;
    std::optional<QString> branch;
    std::optional<QString> origin;
    QDateTime started;
    QDateTime updated;
    SessionTurns turns; // bounded as they are read

    bool operator==(const SessionDocument&) const = default;
};

// One listed transcript: its change stamp, and a loader that reads it only when called.
struct SessionSourceItem {
    QString harness;
    QString sessionID;
    QString stamp;
    std::function<std::optional<SessionDocument>()> load;
};

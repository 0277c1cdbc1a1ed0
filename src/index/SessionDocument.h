#pragma once

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// One session as a transcript reader normalised it, before the index stores it.
struct SessionDocument {
    struct Turn {
        QString role; // "user" or "assistant"
        QString text;
        bool operator==(const Turn&) const = default;
    };

    QString harness;
    QString sessionID;
    std::optional<QString> cwd;
    std::optional<QString> title;
    std::optional<QString> branch;
    std::optional<QString> origin;
    QDateTime started;
    QDateTime updated;
    std::vector<Turn> turns;

    bool operator==(const SessionDocument&) const = default;
};

// One listed transcript: its change stamp, and a loader that reads it only when called.
struct SessionSourceItem {
    QString harness;
    QString sessionID;
    QString stamp;
    std::function<std::optional<SessionDocument>()> load;
};

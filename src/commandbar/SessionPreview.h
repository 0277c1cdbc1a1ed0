#pragma once

#include "commandbar/CommandBarRow.h"

#include <QString>
#include <optional>
#include <vector>

class SessionIndex;

// What the preview pane shows of one session: its summary, the turn that best matches the
// query, and how the session ended.
struct SessionPreview {
    struct Turn {
        int id = 0; // position in the merged turn list
        bool person = false;
        QString text; // a passage with match marks
        bool operator==(const Turn&) const = default;
    };

    CommandBarRow row;
    QString summary;
    std::optional<Turn> match;
    std::vector<Turn> latest; // oldest first, at most four

    bool operator==(const SessionPreview&) const = default;

    // Reads the index synchronously: off the main thread.
    static SessionPreview make(const CommandBarRow& row, const QString& query, SessionIndex& index);
};

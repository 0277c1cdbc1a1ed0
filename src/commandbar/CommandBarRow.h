#pragma once

#include "index/IndexedSession.h"
#include "share/SharedChatOffer.h"

#include <QString>
#include <optional>

// One row of the command bar: a quick-search result, a chat someone shared and that was not
// received yet, a Deep Search card, or the session being sent.
struct CommandBarRow {
    IndexedSession session;
    QString title;  // may carry match marks
    QString detail; // may carry match marks; may be empty
    bool running = false;
    std::optional<SharedChatOffer> offer;

    bool operator==(const CommandBarRow&) const = default;
    const QString& id() const { return session.key; }
    bool isOffer() const { return offer.has_value(); }

    // The row of a shared chat not received yet, under the key "shared:" + its file id.
    static CommandBarRow of(const SharedChatOffer& offer);
};

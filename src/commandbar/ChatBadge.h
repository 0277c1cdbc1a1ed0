#pragma once

#include "index/IndexedSession.h"

#include <QDateTime>
#include <QString>

// The chat badge of the send prefix and the details card it shows while the pointer rests on
// it: the session's agent and its title cut short, and for the card the whole title, the facts
// line and the summary. Pure: the command bar's view asks it for the session being sent.
namespace ChatBadge {

// A title of fewer than 15 characters stays whole; a longer one keeps its first 14, trimmed of
// spaces and tabs, and "…". Characters as the person sees them.
QString shortTitle(const QString& title);

struct Badge {
    QString harness; // the agent's tile, which names the agent itself
    QString shortTitle;
    QString title;
    QString facts;
    QString summary; // empty when the session has none, or it only repeats the title
    QString accessibleName;
};

Badge of(const IndexedSession& session, const QDateTime& now);

} // namespace ChatBadge

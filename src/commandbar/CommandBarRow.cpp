/*
 * Turns the offer of a shared chat into a bar row: the session is filled from the offer's fields,
 * and the offer kept alongside makes isOffer() true.
 */
#include "commandbar/CommandBarRow.h"

#include "sessions/AgentSession.h"

CommandBarRow CommandBarRow::of(const SharedChatOffer& offer) {
    CommandBarRow row;
    row.session.key = QStringLiteral("shared:") + offer.fileID;
    row.session.harness = offer.harness;
    row.session.title = offer.title;
    row.session.started = offer.sent;
    row.session.updated = offer.sent;
    row.title = offer.title;
    row.detail = QStringLiteral("From ") + offer.sender + QStringLiteral(" \u00b7 continues in ") +
                 AgentSession::displayName(offer.harness);
    row.offer = offer;
    return row;
}

#pragma once

#include "share/SharedChatOffer.h"
#include "share/SlackPerson.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// The command bar's shared-chat histories, kept as JSON in the user defaults and read afresh on
// every access: the offers last shown, the people chats were sent to, and the chats received
// with the sessions they became. A value that cannot be read counts as empty.
namespace SharedChats {

std::vector<SharedChatOffer> offers();
void setOffers(const std::vector<SharedChatOffer>& offers);

// Most recent first, at most five.
std::vector<SlackPerson> people();
void setPeople(const std::vector<SlackPerson>& people);
// The list after a send to `person`: it first, then up to four earlier others.
void sentTo(const SlackPerson& person);

// File ids of received chats, oldest first.
QStringList continued();
// File id to the key of the session it became.
std::map<QString, QString> sessions();
// Records a received chat: the newest 200 ids plus this one, and its session.
void received(const QString& fileID, const QString& sessionKey);

} // namespace SharedChats

#pragma once

#include "index/IndexedSession.h"
#include "platform/Json.h"
#include "share/SharedChat.h"

#include <QString>
#include <QUrl>

// The messages a share posts in Slack: the chat file's card with its corvane://chat link, and
// the link message of a session of the hosted agent service, each with the plain text Slack
// shows in notifications.
namespace SlackMessages {

// Text made safe for Slack's mrkdwn.
QString literal(const QString& text);
// The application a received chat of the agent opens in.
QString appName(const QString& harness);
QString fileName(const QString& title);
QString link(const QString& file, const SharedChat& chat);
QString summary(const SharedChat& chat, bool inChannel);
Json message(const SharedChat& chat, const QString& note, const QString& file, bool inChannel);
QString linkSummary(const IndexedSession& session, const QString& sender, const QUrl& url,
                    bool inChannel);
Json linkMessage(const IndexedSession& session, const QUrl& url, const QString& sender,
                 const QString& note, bool inChannel);

} // namespace SlackMessages

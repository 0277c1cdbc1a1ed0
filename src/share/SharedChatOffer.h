#pragma once

#include <QDateTime>
#include <QString>

// One chat shared with the user through Slack and not yet received. SlackShare::offer makes
// one from an opened shared-chat link or from a chat file found in Slack.
struct SharedChatOffer {
    QString fileID;
    QString title;
    QString harness;
    QString sender;
    QDateTime sent;

    bool operator==(const SharedChatOffer&) const = default;
    const QString& id() const { return fileID; }
};

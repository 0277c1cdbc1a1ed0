#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

// One chat shared with the user through Slack and not yet received.
struct SharedChatOffer {
    QString fileID;
    QString title;
    QString harness;
    QString sender;
    QDateTime sent;

    const QString& id() const { return fileID; }
    bool operator==(const SharedChatOffer&) const = default;
};

namespace SlackShare {

// The offer of a shared-chat link "corvane://chat/<file id>?title=…&agent=…"; none for any other
// URL. The file id is ASCII letters and digits only.
std::optional<SharedChatOffer> offer(const QUrl& opened, const QDateTime& now);

} // namespace SlackShare

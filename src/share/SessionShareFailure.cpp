/*
 * Builds the chat-sharing errors and words the sentence the user sees for each kind. The named
 * constructors fill in what their kind needs, such as an agent id, a folder or a size, and message
 * turns that into text.
 */
#include "share/SessionShareFailure.h"

#include "sessions/AgentSession.h"

#include <QDir>

// what_ is made by calling message, which reads kind_, detail_ and size_. Members are initialised
// in the order of their declaration, so what_ must stay declared after them.
SessionShareFailure::SessionShareFailure(Kind kind, QString detail, qint64 size)
    : kind_(kind), detail_(std::move(detail)), size_(size), what_(message().toStdString()) {}

SessionShareFailure SessionShareFailure::unsupported(const QString& harness) {
    return SessionShareFailure(Kind::unsupported, harness);
}

SessionShareFailure SessionShareFailure::tooLarge(qint64 size) {
    return SessionShareFailure(Kind::tooLarge, {}, size);
}

SessionShareFailure SessionShareFailure::noFolder(const QString& folder) {
    return SessionShareFailure(Kind::noFolder, folder);
}

const char* SessionShareFailure::what() const noexcept {
    return what_.c_str();
}

QString SessionShareFailure::message() const {
    switch (kind_) {
    case Kind::unsupported:
        return AgentSession::displayName(detail_) + " chats can't be sent yet.";
    case Kind::tooLarge:
        // A megabyte is 1,000,000 bytes here, so 7,340,032 bytes reads as "7.3 MB".
        return QString::asprintf("This chat is too large to send, even without its images: %.1f "
                                 "MB packed, and Slack carries %d.",
                                 static_cast<double>(size_) / 1'000'000, 5);
    case Kind::noFolder: {
        // The folder above the new dated chat folder: the agent's own chats folder.
        QString above = detail_;
        // Two steps up undo the day and chat names that ownFolder adds:
        // ~/Documents/Codex/day/new-chat becomes ~/Documents/Codex. At "/" the path stays "/".
        for (int i = 0; i < 2; ++i) {
            const qsizetype slash = above.lastIndexOf(QLatin1Char('/'));
            above = slash > 0 ? above.left(slash) : slash == 0 ? QStringLiteral("/") : QString();
        }
        // The "/" after the home folder keeps /home/me2 from being shortened when home is
        // /home/me.
        const QString home = QDir::homePath();
        if (above == home)
            above = QStringLiteral("~");
        else if (above.startsWith(home + "/"))
            above = "~" + above.mid(home.size());
        return QStringLiteral("Corvane can\u2019t write to ") + above +
               ". Check that folder's permissions.";
    }
    case Kind::missing:
        return QStringLiteral("This chat's transcript is no longer on this computer.");
    case Kind::unreadable:
        return QStringLiteral("That file isn't a chat sent from Corvane.");
    case Kind::oversized:
        return QString::asprintf("That file is too large to be a chat sent from Corvane: chats "
                                 "are at most %d MB.",
                                 5);
    case Kind::newer:
        return QStringLiteral("This chat was sent from a newer Corvane. Update Corvane to "
                              "continue it.");
    }
    return {};
}

#pragma once

#include "platform/Json.h"

#include <QString>
#include <optional>

// A Slack person or channel a chat can be sent to. The encoded form is stored (the people the
// user sent chats to), so it stays as it is.
struct SlackPerson {
    enum class Kind { person, channel };

    QString id;
    QString name; // a channel's without "#"
    std::optional<QString> email;
    Kind kind = Kind::person;

    bool operator==(const SlackPerson&) const = default;
    bool isChannel() const { return kind == Kind::channel; }
    QString displayName() const { return isChannel() ? QStringLiteral("#") + name : name; }
    QString chipLabel() const {
        return (isChannel() ? QStringLiteral("#") : QStringLiteral("@")) + name;
    }
    // The first letters of the name's first two words, upper case.
    QString initials() const;
    // Whether the recipient fits the typed text: the kind it asks for, and every word of it
    // somewhere in the name or e-mail, ignoring case and accents.
    bool matches(const QString& query) const;

    // {"id", "name", "email" (only when present), "kind"}.
    Json encoded() const;
    // A missing "kind" reads as a person; a missing id or name, a value of the wrong type or
    // another kind gives none.
    static std::optional<SlackPerson> decoded(const Json& object);
};

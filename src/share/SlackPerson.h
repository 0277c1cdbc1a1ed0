#pragma once

#include <QString>
#include <optional>

// A Slack person or channel a chat can be sent to.
struct SlackPerson {
    enum class Kind { person, channel };

    QString id;
    QString name;
    std::optional<QString> email;
    Kind kind = Kind::person;

    bool operator==(const SlackPerson&) const = default;
    bool isChannel() const { return kind == Kind::channel; }
    QString displayName() const { return isChannel() ? QStringLiteral("#") + name : name; }
};

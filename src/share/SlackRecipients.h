#pragma once

#include "platform/Json.h"
#include "share/SlackPerson.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The people and channels a chat can be sent to, read from the Slack tools' answers.
namespace SlackRecipients {

// The typed text without a leading "#" or "@", and the kind that prefix asks for.
std::pair<QString, std::optional<SlackPerson::Kind>> parseQuery(const QString& query);
std::optional<SlackPerson> person(const Json& user);
std::optional<SlackPerson> channel(const Json& channel);
QString fullName(const QString& name, const std::optional<QString>& email);
// At most five recipients of a search answer that fit the query.
std::vector<SlackPerson> recipients(const Json& result, const QString& query);

} // namespace SlackRecipients

#pragma once

#include <QString>
#include <optional>
#include <set>

// Whether an agent the CLI reports as connected belongs to the signed-in account and to the
// gateway endpoint in effect, judged from its endpoint and its masked key's last four.
namespace CorvaneAccount {

using Suffixes = std::optional<std::set<QString>>;

// The last four characters after the last "…" of a masked key; none without an ellipsis.
std::optional<QString> suffix(const std::optional<QString>& masked);

bool isForeign(bool connected, const std::optional<QString>& endpoint,
               const std::optional<QString>& apiKey, const QString& expectedBaseURL,
               const Suffixes& knownSuffixes);
bool isConfirmed(bool connected, const std::optional<QString>& endpoint,
                 const std::optional<QString>& apiKey, const QString& expectedBaseURL,
                 const Suffixes& knownSuffixes);

} // namespace CorvaneAccount

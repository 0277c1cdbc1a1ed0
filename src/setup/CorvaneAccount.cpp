/*
 * Compares an agent's endpoint and the last four characters of its masked key with those of the
 * account. The two verdicts are not opposites: without evidence either way, for instance when the
 * account's suffixes are unknown, isForeign() and isConfirmed() both return false.
 */
#include "setup/CorvaneAccount.h"

#include "cli/CorvaneTarget.h"

#include <QStringList>

namespace CorvaneAccount {

static const QChar ellipsis(0x2026);

std::optional<QString> suffix(const std::optional<QString>& masked) {
    if (!masked || !masked->contains(ellipsis))
        return std::nullopt;
    const QStringList parts = masked->split(ellipsis, Qt::SkipEmptyParts);
    // "ab…12wxyz" gives "wxyz"; a last part of three characters gives none, as it could not be
    // compared.
    if (parts.isEmpty() || parts.last().size() < 4)
        return std::nullopt;
    return parts.last().right(4);
}

bool isForeign(bool connected, const std::optional<QString>& endpoint,
               const std::optional<QString>& apiKey, const QString& expectedBaseURL,
               const Suffixes& knownSuffixes) {
    if (!connected)
        return false;
    if (endpoint) {
        const QString mine = CorvaneTarget::normalized(*endpoint);
        // Another endpoint proves a foreign agent only if it is a known API; an unknown one leaves
        // the decision to the key.
        if (mine != CorvaneTarget::normalized(expectedBaseURL))
            for (const auto& [web, api] : CorvaneTarget::knownAPIs())
                if (CorvaneTarget::normalized(api) == mine)
                    return true;
    }
    const auto last = suffix(apiKey);
    if (!knownSuffixes || !last)
        return false;
    return !knownSuffixes->count(*last);
}

bool isConfirmed(bool connected, const std::optional<QString>& endpoint,
                 const std::optional<QString>& apiKey, const QString& expectedBaseURL,
                 const Suffixes& knownSuffixes) {
    // Confirmation needs both proofs, the matching endpoint and a known suffix.
    if (!connected || !endpoint ||
        CorvaneTarget::normalized(*endpoint) != CorvaneTarget::normalized(expectedBaseURL))
        return false;
    const auto last = suffix(apiKey);
    return knownSuffixes && last && knownSuffixes->count(*last) > 0;
}

} // namespace CorvaneAccount

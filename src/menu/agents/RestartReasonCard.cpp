/*
 * Words the reason card for sessions and desktop apps from an optional stamp, with a general
 * headline and an empty time when no change is recorded.
 */
#include "menu/agents/RestartReasonCard.h"

QString RestartReasonCard::what(const std::optional<SettingsChanges::Stamp>& stamp) {
    return stamp ? stamp->what() : QStringLiteral("Your Corvane settings changed");
}

RestartReasonCard RestartReasonCard::session(const std::optional<SettingsChanges::Stamp>& stamp,
                                             const QString& effect, const QDateTime& now) {
    // The values follow the order of the members: when, reason, effect. The title is static and
    // takes no place in the list.
    return {stamp ? stamp->when(now) : QString(),
            what(stamp) + ". This session started before that, so it's still on the old settings.",
            effect};
}

RestartReasonCard RestartReasonCard::desktop(const std::optional<SettingsChanges::Stamp>& stamp,
                                             bool connectionUpdate, const QString& appName,
                                             const QDateTime& now) {
    // A connection change leaves the app on old settings; otherwise the card speaks of the model
    // list alone.
    const QString still = connectionUpdate ? QStringLiteral("so it still uses the old settings.")
                                           : QStringLiteral("so it still lists the old models.");
    return {stamp ? stamp->when(now) : QString(),
            what(stamp) + ". " + appName + " was open before that, " + still,
            "Restart quits " + appName + " and opens it again. A reply in progress stops."};
}

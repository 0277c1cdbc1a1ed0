/*
 * Maps the page states of a hidden sign-in to a phase and its on-screen text. The step function
 * next() handles the return to a maker page itself and leaves other states to the exact-match
 * lists in phase(). A state in no list yields none, so the display stays as it is.
 */
#include "cli/SignInProgress.h"

#include <QStringList>

std::optional<SignInProgress> SignInProgress::fromRaw(int raw) {
    // The check comes before the cast, so -1 or 3 gives none instead of a Phase without a name. It
    // relies on the enum values being contiguous.
    if (raw < Starting || raw > Finishing)
        return std::nullopt;
    return SignInProgress(static_cast<Phase>(raw));
}

QString SignInProgress::text() const {
    switch (phase_) {
    case Starting:
        return QStringLiteral("Signing you in\u2026");
    case Confirming:
        return QStringLiteral("Confirming it's you\u2026");
    case Finishing:
        return QStringLiteral("Almost done\u2026");
    }
    return {};
}

std::optional<SignInProgress> SignInProgress::phase(const QString& pageState) {
    static const QStringList starting{"pelm", "pelm-email", "pelm-continue", "pelm-sso"};
    static const QStringList confirming{"okta-fastpass", "okta-device-challenge", "okta-verifying",
                                        "okta-open-verify", "okta-username"};
    static const QStringList finishing{"corvane", "corvane-allow"};
    if (starting.contains(pageState))
        return SignInProgress(Starting);
    if (confirming.contains(pageState))
        return SignInProgress(Confirming);
    if (finishing.contains(pageState))
        return SignInProgress(Finishing);
    return std::nullopt;
}

std::optional<SignInProgress> SignInProgress::next(SignInProgress current, const QString& state,
                                                   bool changed) {
    // This must come before the list lookup, which would turn "pelm-sso" back into Starting. With
    // Confirming and "pelm-sso", a changed state gives Finishing and an unchanged one gives none.
    if (current.phase() == Confirming && state.startsWith(QLatin1String("pelm"))) {
        if (changed)
            return SignInProgress(Finishing);
        return std::nullopt;
    }
    return phase(state);
}

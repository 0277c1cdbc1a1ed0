/*
 * Picks the step a person is told to take after a failure, by the set-up's reason or by the
 * engine's error text, and joins it to the text shown. The choosing functions return a full
 * sentence, which the joining ones take as their second argument.
 */
#include "deepsearch/DeepSearchSteps.h"

#include "policy/PolicyDenied.h"

#include <QRegularExpression>

namespace DeepSearchSteps {

QString afterSetUp(const std::optional<EngineSetUp::Failure>& failure) {
    if (!failure)
        return QStringLiteral("Quit and reopen Corvane, then ask again.");
    switch (*failure) {
    case EngineSetUp::Failure::policy:
        return PolicyDenied::description();
    case EngineSetUp::Failure::noCLI:
        // The menu's card installs it where this build can, else says how.
        return QStringLiteral(
            "Install the Pelm CLI (Corvane\u2019s menu shows how), then ask again.");
    case EngineSetUp::Failure::signedOut:
        return QStringLiteral(
            "Sign in (Corvane\u2019s menu \u2192 Sign in to Pelm Corvane), then ask again.");
    case EngineSetUp::Failure::other:
        break;
    }
    // The CLI failed; the set-up is not tried again for a few minutes.
    return QStringLiteral("Ask again in a few minutes.");
}

QString afterModelCall(const QString& error) {
    // Only three digits standing alone at the start count as a status: "503 busy" gives 503, while
    // "5031" gives no match and so the advice about being online.
    static const QRegularExpression status(QStringLiteral("^\\s*(\\d{3})\\b"));
    const QRegularExpressionMatch match = status.match(error);
    if (!match.hasMatch())
        return QStringLiteral("Check that this computer is online, then ask again.");
    const int code = match.captured(1).toInt();
    if (code == 429 || code >= 500)
        return QStringLiteral("The gateway is busy or having trouble. Ask again in a minute.");
    return askAgain;
}

QString sentence(const QString& sentence, const QString& step) {
    return sentence + QLatin1Char(' ') + step;
}

QString note(const QString& note, const QString& step) {
    QString closing = step;
    // The full stop goes between the parts instead: "Offline" with "Ask again." gives "Offline.
    // Ask again", so the note itself should come without one.
    if (closing.endsWith(u'.'))
        closing.chop(1);
    return note + QStringLiteral(". ") + closing;
}

} // namespace DeepSearchSteps

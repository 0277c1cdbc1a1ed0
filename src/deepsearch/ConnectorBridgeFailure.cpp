/*
 * Makes the sentences a person reads when a connector operation fails. The fixed failures are
 * function-local statics, built on first use and handed out by reference, while refused turns a
 * connector's code into a new failure. Since equality compares messages, codes that share a
 * sentence give equal failures.
 */
#include "deepsearch/ConnectorBridgeFailure.h"

// The member order in the class matters: message_ is initialised before utf8_, which converts the
// member and not the moved-from parameter. Keeping the UTF-8 copy lets what() return a pointer
// that stays valid as long as the failure does.
ConnectorBridgeFailure::ConnectorBridgeFailure(QString message)
    : message_(std::move(message)), utf8_(message_.toStdString()) {}

// The bridge lives in Claude Code's or Pi's connector settings: the Connectors window connects
// Slack to the account but never adds it there, the agent setup does.
const ConnectorBridgeFailure& ConnectorBridgeFailure::notSetUp() {
    static const ConnectorBridgeFailure value(
        QStringLiteral("Turn on connectors for Claude Code or Pi to share: Corvane\u2019s menu "
                       "\u2192 Settings \u2192 Onboard Again."));
    return value;
}

const ConnectorBridgeFailure& ConnectorBridgeFailure::notConnected() {
    // Taken from refused so that it equals the failure thrown for a real missing-credential code
    // with the default service: both read "Connect Slack first: …".
    static const ConnectorBridgeFailure value(refused(QStringLiteral("CONNECTOR_NO_CREDENTIAL")));
    return value;
}

const ConnectorBridgeFailure& ConnectorBridgeFailure::unavailable() {
    static const ConnectorBridgeFailure value(
        QStringLiteral("Your connected services couldn\u2019t be reached."));
    return value;
}

const ConnectorBridgeFailure& ConnectorBridgeFailure::tooLarge() {
    static const ConnectorBridgeFailure value(
        QStringLiteral("The answer from your connected service was too large."));
    return value;
}

ConnectorBridgeFailure ConnectorBridgeFailure::refused(const QString& code,
                                                       const QString& service) {
    if (code == QLatin1String("CONNECTOR_NO_CREDENTIAL"))
        return ConnectorBridgeFailure(
            "Connect " + service +
            QStringLiteral(" first: Corvane\u2019s menu \u2192 Connectors."));
    if (code == QLatin1String("CONNECTOR_REAUTHORIZATION_REQUIRED") ||
        code == QLatin1String("CONNECTOR_CREDENTIAL_EXPIRED") ||
        code == QLatin1String("CONNECTOR_PERMISSION_DENIED"))
        return ConnectorBridgeFailure("Disconnect and reconnect " + service +
                                      QStringLiteral(": Corvane\u2019s menu \u2192 Connectors."));
    if (code == QLatin1String("CONNECTOR_DENIED_BY_BUSINESS") ||
        code == QLatin1String("CONNECTOR_PERSONAL_ACCOUNTS_DISABLED") ||
        code == QLatin1String("CONNECTOR_NOT_AUTHORIZED") ||
        code == QLatin1String("CONNECTOR_TOOL_ACCESS_REQUIRED"))
        return ConnectorBridgeFailure(QStringLiteral("Your company hasn\u2019t allowed this for ") +
                                      service + QStringLiteral(" in Corvane."));
    if (code == QLatin1String("CONNECTOR_UPSTREAM_UNAVAILABLE"))
        return ConnectorBridgeFailure(
            service + QStringLiteral(" isn\u2019t answering. Try again in a moment."));
    // Codes without a sentence of their own are made readable: "CONNECTOR_RATE_LIMITED" becomes
    // "Slack refused that: rate limited." A code without the prefix keeps all its words, so
    // "TIMEOUT" ends as "timeout".
    QString words = code;
    words.remove(QStringLiteral("CONNECTOR_"));
    words.replace(QLatin1Char('_'), QLatin1Char(' '));
    return ConnectorBridgeFailure(service + " refused that: " + words.toLower() + ".");
}

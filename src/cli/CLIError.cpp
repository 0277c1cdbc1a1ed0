/*
 * Carries a failed CLI run from its raw output to the sentence a user reads. failure reads the
 * JSON error document and picks between failed and outdated; describe later maps a stored
 * exception, of this type or another, to text. Sentences that end on refreshHint can then be
 * adapted to a view by nextStep.
 */
#include "cli/CLIError.h"

#include "cli/Wire.h"
#include "platform/Json.h"
#include "policy/PolicyDenied.h"

CLIError::CLIError(Kind kind, int status, QString message)
    : kind_(kind), status_(status), message_(std::move(message)) {
    // what() hands out a pointer and may not throw, so the text is converted once here and lives
    // as long as the error.
    description_ = errorDescription().toStdString();
}

CLIError CLIError::failed(int status, QString message) {
    return CLIError(Kind::failed, status, std::move(message));
}

CLIError CLIError::withCommand(QString command) const {
    // Works on a copy, leaving the original without the command. Equality ignores the command, so
    // both compare equal.
    CLIError error = *this;
    error.command_ = std::move(command);
    return error;
}

QString CLIError::errorDescription() const {
    switch (kind_) {
    case Kind::failed:
        return message_;
    case Kind::missing:
        return QStringLiteral("Pelm CLI isn't installed.");
    case Kind::outdated:
        return QStringLiteral("This Pelm CLI is too old for the app.");
    case Kind::timedOut:
        return QStringLiteral("The CLI took too long to answer. ") + refreshHint;
    case Kind::unchecked:
        return QStringLiteral("Your login shell took too long to start, so Corvane couldn't look "
                              "for the Pelm CLI on its PATH. Try again.");
    case Kind::cancelled:
        break;
    }
    return QStringLiteral("Pelm Corvane app stopped.");
}

bool CLIError::isCorvaneUnconfigured() const {
    // The match depends on the CLI's exact English wording and case; a reworded message would no
    // longer be recognised.
    return kind_ == Kind::failed && message_.contains(QLatin1String("Configure Corvane first"));
}

bool CLIError::wasNotAccepted() const {
    return kind_ == Kind::failed && message_.contains(QLatin1String("wasn't accepted"));
}

bool CLIError::looksOutdated(const QString& message) {
    return message.contains(QLatin1String("No such command")) ||
           message.contains(QLatin1String("No such option")) ||
           (message.contains(QLatin1String("Invalid value for")) &&
            message.contains(QLatin1String("is not one of")));
}

CLIError CLIError::failure(int status, const QByteArray& output) {
    try {
        const Json document = Json::parse(std::string_view(output.constData(), output.size()));
        // The expected shape is {"error":{"message":"..."}}. Output that isn't JSON, or lacks a
        // string there, ends at the generic message with the status kept.
        if (document.isObject()) {
            const Json* error = document.find("error");
            const Json* message = error && error->isObject() ? error->find("message") : nullptr;
            if (message && message->isString()) {
                const QString text = message->toQString();
                // Tested before the status is used: an outdated error carries neither the status
                // nor the CLI's text.
                if (looksOutdated(text))
                    return outdated();
                return failed(status, text);
            }
        }
    } catch (const JsonError&) {
    }
    return failed(status, genericMessage);
}

QString CLIError::describe(const std::exception_ptr& error) {
    if (!error)
        return genericMessage;
    try {
        // Rethrowing is the way to learn the type behind an exception_ptr. CLIError derives from
        // std::exception, so its handler has to come before the general one.
        std::rethrow_exception(error);
    } catch (const CLIError& e) {
        return e.errorDescription();
    } catch (const PolicyDenied&) {
        return PolicyDenied::description();
    } catch (const Wire::DecodeError&) {
        // Where the parser gave up means nothing to the user.
        return QStringLiteral("Corvane couldn't read the CLI's answer. ") + refreshHint;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return genericMessage;
    }
}

QString CLIError::nextStep(const QString& text, const QString& step) {
    const qsizetype at = text.indexOf(refreshHint);
    if (at < 0)
        return text;
    // With no step, the space after the hint goes too: "Try Refresh. Then wait." becomes "Then
    // wait."
    const bool spaced = step.isEmpty() && text.mid(at + refreshHint.size(), 1) == u" ";
    QString shown = text;
    return shown.replace(at, refreshHint.size() + (spaced ? 1 : 0), step);
}

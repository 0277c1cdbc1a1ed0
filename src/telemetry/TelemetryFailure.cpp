/*
 * Reduces an exception to a kind and turns that kind into telemetry fields. The exception_ptr
 * overload unwraps its error and passes it to the std::exception overload, which looks at the
 * dynamic type; fields then adds the numbers or step that belong to the kind.
 */
#include "telemetry/TelemetryFailure.h"

#include "cli/CLIError.h"
#include "policy/PolicyDenied.h"

TelemetryFailure TelemetryFailure::of(const std::exception& error) {
    if (const auto* cli = dynamic_cast<const CLIError*>(&error)) {
        switch (cli->kind()) {
        case CLIError::Kind::missing:
            return of(Kind::cliMissing);
        case CLIError::Kind::outdated:
            return of(Kind::cliOutdated);
        case CLIError::Kind::timedOut:
        case CLIError::Kind::unchecked: // the login shell's time-out
            return of(Kind::timedOut);
        case CLIError::Kind::cancelled:
            return of(Kind::cancelled);
        case CLIError::Kind::failed:
            // The only CLI kind that keeps a number: the status becomes the exit code.
            return cliFailed(cli->status());
        }
    }
    if (dynamic_cast<const PolicyDenied*>(&error))
        return of(Kind::policyDenied);
    return of(Kind::other);
}

TelemetryFailure TelemetryFailure::of(const std::exception_ptr& error) {
    try {
        // Rethrowing a null pointer is undefined, so it is skipped and ends as "other".
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& caught) {
        return of(caught);
    } catch (...) {
    }
    // Reached for a null pointer and for a thrown object that does not derive from std::exception.
    return of(Kind::other);
}

QString TelemetryFailure::kindText(Kind kind) {
    // There is no default label, so a compiler that checks enum switches can point out a new kind
    // without a text.
    switch (kind) {
    case Kind::cliMissing:
        return QStringLiteral("cli_missing");
    case Kind::cliOutdated:
        return QStringLiteral("cli_outdated");
    case Kind::cliFailed:
        return QStringLiteral("cli_failed");
    case Kind::timedOut:
        return QStringLiteral("timed_out");
    case Kind::cancelled:
        return QStringLiteral("cancelled");
    case Kind::policyDenied:
        return QStringLiteral("policy_denied");
    case Kind::installerFailed:
        return QStringLiteral("installer_failed");
    case Kind::installerKilled:
        return QStringLiteral("installer_killed");
    case Kind::installerNotStarted:
        return QStringLiteral("installer_not_started");
    case Kind::other:
        break;
    }
    return QStringLiteral("other");
}

TelemetryFields TelemetryFailure::fields() const {
    // For example, installerExited(3, "copy") yields error_kind "installer_failed", exit_code 3
    // and failed_step "copy".
    TelemetryFields result{{QStringLiteral("error_kind"), kindText(kind)}};
    switch (kind) {
    case Kind::cliFailed:
        // A failure made by of(Kind::cliFailed) has no exit code and is sent with its kind alone.
        if (exitCode)
            result.insert_or_assign(QStringLiteral("exit_code"), *exitCode);
        break;
    case Kind::installerFailed:
        if (exitCode)
            result.insert_or_assign(QStringLiteral("exit_code"), *exitCode);
        if (failedStep)
            result.insert_or_assign(QStringLiteral("failed_step"), *failedStep);
        break;
    case Kind::installerKilled:
        if (signal)
            result.insert_or_assign(QStringLiteral("signal"), *signal);
        break;
    default:
        break;
    }
    return result;
}

#pragma once

#include "telemetry/TelemetryValue.h"

#include <QString>
#include <exception>
#include <optional>

// How a failed operation is described to telemetry: its kind and, for some kinds, a number or the
// installer's step. Never an error text, path or message.
struct TelemetryFailure {
    enum class Kind {
        cliMissing,
        cliOutdated,
        cliFailed,
        timedOut,
        cancelled, // a cancelled CLI run: the outcome "cancelled", not a failure
        policyDenied,
        installerFailed,
        installerKilled,
        installerNotStarted,
        other,
    };

    Kind kind = Kind::other;
    std::optional<int> exitCode;
    std::optional<int> signal;
    std::optional<QString> failedStep;

    static TelemetryFailure cliFailed(int status) { return {Kind::cliFailed, status, {}, {}}; }
    static TelemetryFailure installerExited(int code, std::optional<QString> step = std::nullopt) {
        return {Kind::installerFailed, code, {}, std::move(step)};
    }
    static TelemetryFailure installerSignaled(int number) {
        return {Kind::installerKilled, {}, number, {}};
    }
    static TelemetryFailure of(Kind kind) { return {kind, {}, {}, {}}; }
    // The failure of a caught error: a CLI run's error or a policy refusal; "other" for the rest.
    static TelemetryFailure of(const std::exception& error);
    static TelemetryFailure of(const std::exception_ptr& error);

    // "error_kind" and the fields of its kind.
    TelemetryFields fields() const;
    static QString kindText(Kind kind);
};

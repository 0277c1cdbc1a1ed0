#pragma once

#include "cli/AccountStatus.h"
#include "telemetry/TelemetryFailure.h"
#include "telemetry/TelemetryRecorder.h"
#include "telemetry/TelemetryValue.h"

#include <QString>
#include <optional>

// What the hidden sign-in reports about one attempt.
struct TelemetrySignInSummary {
    QString attempt;
    QString outcome;
    QString reason;
    QString lastState;
    QString statesText; // the states joined by ">"
    double elapsedSeconds = 0;
    QString accessPass;
    bool consentRetried = false;
    int views = 0;
    QString pageMarks;
};

// The process-wide telemetry recorder. Every call returns at once and queues its work; events
// reported before start, or while telemetry is not permitted, are dropped.
//
// The application shell calls Telemetry::shared().start(...) once at launch, refreshPolicy()
// whenever it re-reads the managed policy and shutdown() when it quits; the companion model calls
// setEnabled() when the user flips the switch.
class Telemetry {
public:
    // Made on first use, on the serial queue "com.pelm.corvane.telemetry" with the system clock
    // and the main-thread scheduler; lives until the process ends.
    static TelemetryRecorder& shared();

    static void event(const QString& name, const TelemetryFields& fields = {},
                      TelemetryLevel level = TelemetryLevel::info);
    // Held until the next identify, at most 60 s.
    static void eventAfterIdentify(const QString& name, const TelemetryFields& fields = {},
                                   TelemetryLevel level = TelemetryLevel::info);
    // One use of a counter; counters leave as one "menu_usage" event.
    static void count(const QString& name);
    // The user id is used only when authenticated.
    static void identify(const std::optional<QString>& userID, const std::optional<QString>& email,
                         const std::optional<QString>& origin, bool authenticated);

    // The account of a status read from the CLI; none means signed out.
    static void identify(const std::optional<AccountStatus>& status);

    // An operation's end: "outcome" "ok", "cancelled" or "failed" with the failure's fields.
    static void result(const QString& name, const TelemetryFields& fields = {},
                       const std::optional<TelemetryFailure>& error = std::nullopt);
    static void resultAfterIdentify(const QString& name, const TelemetryFields& fields = {},
                                    const std::optional<TelemetryFailure>& error = std::nullopt);
    static TelemetryFields failure(const TelemetryFailure& error) { return error.fields(); }
    static TelemetryFields failure(const std::exception& error) {
        return TelemetryFailure::of(error).fields();
    }
    // "hidden_sign_in", held until the next identify.
    static void hiddenSignIn(const TelemetrySignInSummary& summary);
    // "command_bar" with the action.
    static void commandBar(const QString& action, const TelemetryFields& fields = {},
                           TelemetryLevel level = TelemetryLevel::info);

    // The field builders behind the calls above.
    struct Outcome {
        TelemetryFields fields;
        TelemetryLevel level;
    };
    static Outcome outcome(TelemetryFields fields, const std::optional<TelemetryFailure>& error);
    static Outcome hiddenSignInEvent(const TelemetrySignInSummary& summary);
    static TelemetryFields commandBarFields(const QString& action, TelemetryFields fields);
};

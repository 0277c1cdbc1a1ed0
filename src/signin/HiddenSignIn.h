#pragma once

#include "cli/SignInProgress.h"
#include "telemetry/Telemetry.h"

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

// What the sign-in sheet needs of an off-screen web sign-in: it walks the sign-in pages by
// itself, reports the phases it reaches, and gives up to the browser when a person is needed.
// Main thread only.
class HiddenSignIn {
public:
    virtual ~HiddenSignIn() = default;

    // Starts walking the sign-in at the address.
    virtual void start(const QUrl& url) = 0;
    // Ends the attempt with "signed_in" or "stopped"; reports its summary, never falls back.
    virtual void stop(const QString& outcome) = 0;

    // Called whenever the phase moves forward.
    std::function<void(SignInProgress)> onProgress;
    // Called at most once, when the attempt ends.
    std::function<void(const TelemetrySignInSummary&)> onSummary;

    // Makes a driver for one attempt: the e-mail address it types, the CLI's search path, and the
    // call it makes once when it gives up (the sheet then opens the browser). None when no driver
    // can run here.
    using Factory = std::function<std::shared_ptr<HiddenSignIn>(
        const QString& email, const std::optional<QString>& searchPath,
        std::function<void()> onFallback)>;
};

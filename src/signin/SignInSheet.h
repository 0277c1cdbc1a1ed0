#pragma once

#include "cli/SignInPreset.h"
#include "cli/SignInProgress.h"
#include "policy/PolicySnapshot.h"
#include "signin/HiddenSignIn.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class Scheduler;

// Watches one sign-in at a time for a managed preset: reads the CLI login's output, finds the
// authorize link on the expected web origin and opens it, in the hidden web sign-in when the
// preset asks for it or in the browser, while pacing the progress phases so each stays on
// screen for at least SignInProgress::minimumDisplay. One per owner; main thread only.
//
// The owner calls watch() and runs the CLI login with the returned handler as its standard-error
// callback, optionally release() for a held link, and finish() when the login ends or is
// cancelled.
class SignInSheet : public QObject {
    Q_OBJECT

public:
    // Takes the CLI's output in chunks of any size, in order; safe to call from any thread.
    using Handler = std::function<void(const QString&)>;
    // The phase to show; none hides the progress.
    using ProgressCallback = std::function<void(std::optional<SignInProgress>)>;

    // What the sheet does to the desktop, replaceable in tests. Every hook left empty gets its
    // default.
    struct Hooks {
        // Default: the user's browser.
        std::function<void(const QUrl&)> openURL;
        // Brings the application to the front. Default: raises the application's visible
        // windows and activates one, when there is a GUI application.
        std::function<void()> activate;
        // Default: none, so a hidden preset opens the browser.
        HiddenSignIn::Factory makeHidden;
        // Default: Telemetry::hiddenSignIn.
        std::function<void(const TelemetrySignInSummary&)> recordSummary;
        // The web origin the CLI signs in at when no managed policy names one. Default: the
        // PELM_CORVANE_UI_URL variable, else the account's origin, else production.
        std::function<QString()> webOrigin;
    };

    explicit SignInSheet(Clock& clock, Scheduler& scheduler, Hooks hooks = {},
                         QObject* parent = nullptr);
    // The system clock and the main-thread scheduler.
    explicit SignInSheet(Hooks hooks = {}, QObject* parent = nullptr);
    ~SignInSheet() override;

    // Starts watching one attempt. For a managed preset ends any earlier attempt and returns the
    // handler for the CLI login's output; for any other preset only logs and returns an empty
    // handler.
    Handler watch(const SignInPreset& preset, const std::optional<QString>& searchPath, bool held,
                  std::function<void()> onOpenBrowser, ProgressCallback onProgress);
    // Opens a link that was held back, or lets a later link open at once.
    void release();
    // Ends the attempt; after a success brings the application to the front when a link was
    // found, then calls comeBack.
    void finish(bool succeeded, std::function<void()> comeBack = {});

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    void begin(const SignInPreset& preset, bool held, std::function<void()> onOpenBrowser,
               ProgressCallback onProgress);
    void consume(const QString& text);
    void open(const QUrl& target);
    void openInBrowser(const QUrl& target);
    void fallBack(const QUrl& target);
    void show(SignInProgress phase, int generation);
    void flushPhase();

    Handler handler(int generation);
    bool policyAllows() const;
    void report(std::optional<SignInProgress> phase);
    std::optional<QUrl> expectedOrigin() const;

    int current_ = 0;
    QString output_;
    bool opened_ = false;
    SignInPreset preset_;
    ProgressCallback onProgress_;
    std::function<void()> onOpenBrowser_;
    std::shared_ptr<HiddenSignIn> hidden_;
    std::optional<QString> searchPath_;
    std::optional<SignInProgress> pendingPhase_;
    std::optional<TimePoint> phaseShownAt_;
    bool phaseFlushScheduled_ = false;
    bool held_ = false;
    std::optional<QUrl> heldTarget_;
    std::optional<PolicySnapshot> policy_;

    // The origin the link must stand on, fixed when the attempt began.
    std::optional<QUrl> origin_;
    Clock& clock_;
    Scheduler& scheduler_;
    Hooks hooks_;
};

#pragma once

#include "cli/SignInProgress.h"
#include "telemetry/Telemetry.h"

#include <QString>
#include <QStringList>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

class Clock;

// The bookkeeping of one hidden sign-in attempt, apart from the web views: the page state each
// view shows and since when, the trail of states, the deadline and its allowances, the one
// consent retry, the progress phase and the summary. It decides; the driver acts and logs.
class SignInAttempt {
public:
    struct Timing {
        std::chrono::milliseconds pollInterval{100};
        double attemptLimit = 20;
        double blockedAfter = 1.5;
        double stuckAfter = 8;
        double deviceChallengeAllowance = 30;
        double consentRetryAllowance = 10;
    };

    // What the driver does after a state was seen.
    struct Reaction {
        enum class Kind { none, fallBack, retryConsent };
        Kind kind = Kind::none;
        QString reason; // for a fall-back
    };

    struct Observation {
        bool changed = false;
        std::optional<SignInProgress> phase; // the phase moved forward to this
        bool deviceChallengeExtended = false;
        Reaction reaction;
    };

    // A view is known by its identity alone.
    using View = const void*;

    SignInAttempt(Clock& clock, Timing timing);

    const Timing& timing() const { return timing_; }
    // The attempt clock starts again.
    void begin();
    double elapsed() const;
    double deadline() const { return deadline_; }
    bool expired() const { return elapsed() > deadline_; }

    Observation observe(View view, const QString& state);
    // A page committed in some view.
    void committed();
    // The consent-retry script answered; true when it pressed the button.
    Reaction consentRetryAnswered(bool pressed) const;
    bool consentRetried() const { return consentRetried_; }

    // Stores the view's marks; true when they changed.
    bool setMarks(View view, const QString& marks);
    void forget(View view);
    std::optional<QString> stateOf(View view) const;
    // Seconds since the view's state began, or since the start when it has none.
    double stateAge(View view) const;
    QString marksOf(View view) const;

    // `views` oldest first; the newest one with a state gives the last state, the newest one
    // with marks the page marks.
    TelemetrySignInSummary summary(const QString& attempt, const QString& outcome,
                                   const QString& reason, const std::vector<View>& views,
                                   const QString& accessPass) const;

    const QStringList& trail() const { return trail_; }
    // The states joined by ">"; when longer than the limit, whole states go from the front and
    // "…>" stands before the rest.
    static QString statesText(const QStringList& states, int limit = 120);

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    double since(TimePoint point) const;
    Reaction retryConsent(double waited);
    Reaction react(const QString& state, double waited);

    Clock& clock_;
    Timing timing_;
    TimePoint started_;
    std::map<View, std::pair<QString, TimePoint>> stateSince_;
    std::map<View, QString> marks_;
    QStringList trail_;
    double deadline_;
    bool deviceChallengeSeen_ = false;
    bool consentRetried_ = false;
    bool loadedSinceConsentRetry_ = false;
    SignInProgress phase_ = SignInProgress::Starting;
};

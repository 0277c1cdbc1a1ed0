#pragma once

#include "onboarding/OnboardingContext.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <qcorotask.h>

class OnboardingInstall;
class OnboardingSignIn;

// The intro's timing: it plays to its wipe point and holds there while the CLI is found,
// installed or updated and the account is read, with a starting-up bar once the hold is long;
// then it wipes and ends. The window reads its time on each frame; it publishes nothing.
class OnboardingIntro : public QObject {
    Q_OBJECT

public:
    // The starting-up bar's fill time, and the longest holds from the start: while checking,
    // while installing.
    static constexpr double startingUpDuration = 0.55;
    static constexpr double checkCap = 45;
    static constexpr double installCap = 150;

    OnboardingIntro(OnboardingContext& context, const OnboardingInstall& install,
                    const OnboardingSignIn& signIn, QObject* parent = nullptr);

    // Starts the timing now; hold() then runs it to its end.
    void begin(bool reduceMotion);
    QCoro::Task<void> hold();
    // The window's first frame is on screen: the timing starts over from now, so that the rise
    // is seen from its start. Only the first call counts.
    void firstFrameShown();

    bool running() const { return running_; }
    bool reduceMotion() const { return reduceMotion_; }
    const std::optional<QDateTime>& released() const { return released_; }
    const std::optional<QDateTime>& startingUpSince() const { return startingUpSince_; }
    // The timeline's time at `at`: 0 until the window's first frame is shown (unless released
    // before it), then held at the wipe point until released.
    double time(const QDateTime& at) const;
    // The starting-up bar's fill, kept where it was once released.
    double startingUpProgress(const QDateTime& at);
    QString status() const;
    // Stands as it would `seconds` after it started (held at the wipe unless released), having
    // waited `waiting` seconds for the flow to start up, with the window drawn: for the pictures
    // of the preview.
    void pose(const QDateTime& now, double seconds, bool released, std::optional<double> waiting);

signals:
    // The window grows to the steps' size over the seconds given.
    void growing(double seconds);
    // The wipe is done while the flow still shows the intro.
    void ended();

private:
    // The flow is still on the intro.
    bool showing() const { return context_.step == Onboarding::Step::intro; }
    QCoro::Task<void> pause(QDateTime until);

    OnboardingContext& context_;
    const OnboardingInstall& install_;
    const OnboardingSignIn& signIn_;
    QDateTime started_;
    bool running_ = false;
    bool framed_ = false;
    std::optional<QDateTime> released_;
    std::optional<QDateTime> startingUpSince_;
    double startingUpHeld_ = 0;
    bool reduceMotion_ = false;
};

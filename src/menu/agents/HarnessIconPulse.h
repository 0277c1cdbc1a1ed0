#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// The opacity of an agent row's tile: at rest 1 for an agent routed through Corvane and 0.55 for
// one that is not; while a switch of the agent is queued or running it swings between the two
// every 0.65 s. The view animates each change over `duration` with the named curve. One per
// row, owned by the row; main thread only.
class HarnessIconPulse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double opacity READ opacity NOTIFY opacityChanged)
    // Milliseconds the view takes to reach `opacity` (0: at once).
    Q_PROPERTY(int duration READ duration NOTIFY opacityChanged)
    // The curve of that change: an ease-in-out for the beats, an ease-out when settling.
    Q_PROPERTY(bool easesInOut READ easesInOut NOTIFY opacityChanged)

public:
    static constexpr int beatMilliseconds = 650;
    static constexpr int settleMilliseconds = 200;
    static constexpr double dim = 0.55;

    explicit HarnessIconPulse(QObject* parent = nullptr);
    ~HarnessIconPulse() override;

    double opacity() const { return opacity_; }
    int duration() const { return duration_; }
    bool easesInOut() const { return easesInOut_; }
    bool beating() const { return timer_.isPending(); }

    // Starts, keeps or stops the pulse: without a pending change it settles (animated or not)
    // on its resting value; with one it starts beating unless it already is.
    void update(std::optional<bool> pending, bool enabled, bool animated);
    // One beat: towards 1 from below 0.8, else towards 0.55.
    void step();
    // The row left the panel: no further beat; the opacity stays where it is.
    Q_INVOKABLE void stop();

signals:
    void opacityChanged();

private:
    void set(double opacity, int duration, bool easesInOut);
    void armBeat();

    double opacity_ = 1;
    int duration_ = 0;
    bool easesInOut_ = false;
    Scheduler::Handle timer_;
};

#pragma once

#include <QDateTime>
#include <QPointF>
#include <functional>

class Clock;
class Scheduler;

// What the panel's views reach of the outside: delayed calls, the clock, the pointer and the
// desktop's motion setting. Views that QML creates take the one process-wide environment;
// tests and the render tool replace it while an Override lives. Main thread only.
struct ViewEnvironment {
    Scheduler* scheduler = nullptr;
    Clock* clock = nullptr;
    // The pointer in global coordinates (top-left origin, y down).
    std::function<QPointF()> pointer;
    // The desktop asks for less motion: layout changes snap, fades stay.
    std::function<bool()> reduceMotion;
    // A new search shortcut is being recorded: Escape belongs to the recorder.
    std::function<bool()> recordingShortcut;

    static const ViewEnvironment& current();

    // The process-wide environment asks this whether a shortcut is being recorded; the search
    // shortcut's recorder, which lives above the views' kit, tells it once it exists.
    static void setRecordingShortcut(std::function<bool()> recording);

    // Replaces the members it is given (unset members keep the current ones) until destroyed.
    class Override {
    public:
        explicit Override(ViewEnvironment replacement);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        ViewEnvironment* previous_;
        ViewEnvironment* mine_;
    };

    // The moment by the environment's clock: the date the usage views count their days from.
    static QDateTime now();

    // Seconds since 1 January 2001 UTC by the environment's clock: the phase of every shimmer
    // and spinner, so that all of them on screen move in step.
    static double referenceSeconds();
};

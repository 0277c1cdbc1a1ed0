#include "ui/Motion.h"

#include "platform/Scheduler.h"
#include "ui/Spring.h"
#include "ui/ViewEnvironment.h"

#include <cmath>

namespace {

// Relays the process-wide state's changes to every instance.
struct Hub : QObject {
    Q_OBJECT

public:
    bool springing = false;
    // The latest change's hold: only it may end the springing.
    int run = 0;
signals:
    void reduceMotionChanged();
    void springingChanged();
};

Hub& hub() {
    static Hub* h = new Hub;
    return *h;
}

} // namespace

Motion::Motion(QObject* parent) : QObject(parent) {
    connect(&hub(), &Hub::reduceMotionChanged, this, &Motion::reduceMotionChanged);
    connect(&hub(), &Hub::springingChanged, this, &Motion::springingChanged);
}

bool Motion::reduceMotion() {
    return ViewEnvironment::current().reduceMotion();
}

bool Motion::springing() {
    return hub().springing;
}

void Motion::refresh() {
    emit hub().reduceMotionChanged();
}

QEasingCurve Motion::springEasing() {
    return Spring::panelEasing();
}

int Motion::springDuration() {
    return int(std::lround(Spring::panel().settlingDuration() * 1000));
}

QEasingCurve Motion::caretEasing() {
    QEasingCurve easing(QEasingCurve::BezierSpline);
    easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return easing;
}

void workloadMotion(const std::function<void()>& change) {
    Hub& h = hub();
    if (Motion::reduceMotion()) {
        change();
        return;
    }
    if (!h.springing) {
        h.springing = true;
        emit h.springingChanged();
    }
    change();
    // What the change moves is laid out when the views next draw: the springing lasts as long
    // as the spring, so that those layout changes spring too.
    const int run = ++h.run;
    ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(Motion::springDuration()),
                                                [run] {
                                                    Hub& h = hub();
                                                    if (run != h.run || !h.springing)
                                                        return;
                                                    h.springing = false;
                                                    emit h.springingChanged();
                                                });
}

#include "Motion.moc"

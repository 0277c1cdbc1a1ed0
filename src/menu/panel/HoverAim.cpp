/*
 * Samples the pointer every 50 ms on its way to the shown hover card and reports whether it
 * arrived. One process-wide State holds the current aim's run number and callback, and the
 * waiters. follow() starts an aim, then schedule() and advance() alternate until end() reports the
 * result and settles the waiters. Raising the run number retires an older aim, whose next tick
 * sees the mismatch and stops.
 */
#include "menu/panel/HoverAim.h"

#include "platform/Scheduler.h"
#include "ui/SnappyPopoverCoordinator.h"
#include "ui/ViewEnvironment.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace HoverAim {

namespace {

struct State {
    bool inFlight = false;
    Callback pending;
    int run = 0;
    std::vector<Callback> waiters;
    CardSource cards;
};

State& state() {
    static State s;
    return s;
}

void settle(bool arrived) {
    State& s = state();
    s.inFlight = false;
    std::vector<Callback> waiters;
    // Emptied before the calls, so a waiter that registers another one does not change the vector
    // being walked.
    waiters.swap(s.waiters);
    for (const Callback& waiter : waiters)
        waiter(arrived);
}

struct Aim {
    int run = 0;
    QRectF card;
    double elapsed = 0;
    double still = 0;
    QPointF last;
    Callback callback;
};

constexpr double step = 0.05;

void end(const std::shared_ptr<Aim>& aim, bool arrived) {
    if (state().run != aim->run)
        return;
    state().pending = nullptr;
    aim->callback(arrived);
    settle(arrived);
}

void schedule(std::shared_ptr<Aim> aim);

void advance(const std::shared_ptr<Aim>& aim) {
    if (state().run != aim->run)
        return; // a newer aim took over
    aim->elapsed += step;
    const QPointF p = ViewEnvironment::current().pointer();
    if (aim->card.contains(p)) {
        end(aim, true);
        return;
    }
    const QPointF d = p - aim->last;
    // last stays put for moves of up to 1 point, so slow drift adds up: at 0.4 points a tick, the
    // third tick is 1.2 away and counts as movement.
    if (std::hypot(d.x(), d.y()) > 1) {
        if (!heading(aim->last, p, aim->card)) {
            end(aim, false);
            return;
        }
        aim->last = p;
        aim->still = 0;
    } else {
        aim->still += step;
        // The sums of 0.05 steps fall a hair short of 0.25 and 1.
        if (aim->still >= 0.25 - 1e-9) {
            end(aim, false);
            return;
        }
    }
    if (aim->elapsed >= 1 - 1e-9) {
        end(aim, false);
        return;
    }
    schedule(aim);
}

void schedule(std::shared_ptr<Aim> aim) {
    ViewEnvironment::current().scheduler->after(std::chrono::milliseconds(50),
                                                [aim = std::move(aim)] { advance(aim); });
}

// The sign tells on which side of the line from a to b the point p lies; 0 means on the line.
double cross(const QPointF& a, const QPointF& b, const QPointF& p) {
    return (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
}

} // namespace

bool heading(const QPointF& from, const QPointF& p, const QRectF& card) {
    // For a card from x 100 to 300, a start at 400 is right of the centre 200, so the near edge is
    // 300.
    const double edge = from.x() > card.center().x() ? card.right() : card.left();
    const QPointF top(edge, card.top() - 12);
    const QPointF bottom(edge, card.bottom() + 12);
    const double c1 = cross(from, top, p);
    const double c2 = cross(top, bottom, p);
    const double c3 = cross(bottom, from, p);
    // The corners run clockwise or anticlockwise depending on the card's side, so either common
    // sign means inside.
    return (c1 >= 0 && c2 >= 0 && c3 >= 0) || (c1 <= 0 && c2 <= 0 && c3 <= 0);
}

void setCardSource(CardSource source) {
    state().cards = std::move(source);
}

bool inFlight() {
    return state().inFlight;
}

bool follow(Callback pending) {
    State& s = state();
    const std::optional<QRectF> card =
        s.cards ? s.cards() : SnappyPopoverCoordinator::shownHoverCardOnScreen();
    if (!card)
        return false;
    Callback previous = std::move(s.pending);
    s.pending = nullptr;
    ++s.run;
    if (previous)
        previous(false);
    settle(false);

    auto aim = std::make_shared<Aim>();
    aim->run = s.run;
    aim->card = *card;
    aim->last = ViewEnvironment::current().pointer();
    aim->callback = std::move(pending);
    // Kept here too, so that the next follow() can tell this aim it was cut short.
    s.pending = aim->callback;
    s.inFlight = true;
    schedule(aim);
    return true;
}

void whenSettled(Callback waiter) {
    if (!state().inFlight) {
        waiter(false);
        return;
    }
    state().waiters.push_back(std::move(waiter));
}

} // namespace HoverAim

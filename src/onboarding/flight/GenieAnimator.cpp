/*
 * Runs the flight as a chain of scheduled callbacks: check() polls the status item, perform()
 * chooses the route and builds the overlay, drive() and tick() play one motion, and finish() and
 * end() clear up and report. One set of fields holds the current motion, its step and its
 * follow-up, so drive() must not be called while another motion runs. Delayed callbacks carry a
 * weak reference to alive_ and do nothing once the object is gone. Geometry is computed with y up
 * and flipped where it meets Qt.
 */
#include "onboarding/flight/GenieAnimator.h"

#include "onboarding/flight/GenieOverlay.h"
#include "platform/Clock.h"
#include "platform/Compositing.h"
#include "platform/ReduceMotion.h"
#include "platform/Scheduler.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QScreen>
#include <QStringList>
#include <cmath>

Q_LOGGING_CATEGORY(genieLog, "com.pelm.corvane.genie")

namespace {

// The geometry's screen coordinates have their origin at the bottom left of the primary screen
// with y up; Qt's have it at the top left with y down.
double primaryBottom() {
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry().y() + primary->geometry().height() : 0;
}

// Its own inverse for the same bottom: with 1000, a rectangle at y 100 and height 200 goes to y
// 700, and flipping that gives 100 again. It therefore serves both directions.
QRectF flipped(const QRectF& r, double bottom) {
    return {r.x(), bottom - (r.y() + r.height()), r.width(), r.height()};
}

QRectF lerp(const QRectF& a, const QRectF& b, double e) {
    return {a.x() + (b.x() - a.x()) * e, a.y() + (b.y() - a.y()) * e,
            a.width() + (b.width() - a.width()) * e, a.height() + (b.height() - a.height()) * e};
}

} // namespace

GenieAnimator::GenieAnimator(QQuickWindow& window, Item item, Completion completion,
                             Services services)
    : window_(&window), item_(std::move(item)), completion_(std::move(completion)),
      services_(std::move(services)) {
    // Gaps are filled once here, so the later steps can use the services without testing them.
    if (!services_.clock)
        services_.clock = &Clock::system();
    if (!services_.scheduler)
        services_.scheduler = &Scheduler::mainThread();
    if (!services_.reduceMotion)
        services_.reduceMotion = [] {
            return ReduceMotion::requested();
        };
    if (!services_.compositing)
        services_.compositing = [] {
            return Compositing::active();
        };
}

GenieAnimator::~GenieAnimator() = default;

QPointer<GenieAnimator> GenieAnimator::run(QQuickWindow& window, Item item, Completion completion,
                                           Services services) {
    auto* run =
        new GenieAnimator(window, std::move(item), std::move(completion), std::move(services));
    // The object belongs to no caller and deletes itself in end(). The handle turns null at that
    // point, so holders must test it.
    QPointer<GenieAnimator> handle(run);
    run->check(tries, std::nullopt, 0);
    return handle;
}

QPointer<GenieAnimator> GenieAnimator::run(QQuickWindow& window, Item item, Completion completion) {
    return run(window, std::move(item), std::move(completion), Services());
}

void GenieAnimator::pulse(const std::function<void(bool)>& highlight, Scheduler& scheduler) {
    if (!highlight)
        return;
    // The calls fall at 0, 220, 440 and 660 ms and end with the highlight off. Each holds its own
    // copy of the function, so the caller's may go out of scope.
    for (int i = 0; i < 4; ++i)
        scheduler.after(std::chrono::milliseconds(220 * i),
                        [highlight, on = i % 2 == 0] { highlight(on); });
}

void GenieAnimator::check(int triesLeft, std::optional<QRect> last, int still) {
    const std::optional<QRect> frame = item_.frame ? item_.frame() : std::nullopt;
    const bool visible = frame && frame->width() > 0 && item_.visible && item_.visible();
    if (frame != last)
        qCInfo(genieLog).noquote()
            << "status item frame"
            << Genie::describe(frame ? std::optional<QRectF>(*frame) : std::nullopt) << "visible"
            << visible;
    // Settled means visible with an unchanged frame for ten comparisons in a row, about 500 ms at
    // best. A move or a hidden item restarts the count, but after 40 intervals, about 2 s, the
    // flight starts with whatever is there.
    if (visible && last && frame == last) {
        if (++still >= steadyChecks || triesLeft <= 0) {
            perform();
            return;
        }
    } else {
        if (triesLeft <= 0) {
            perform();
            return;
        }
        still = 0;
    }
    std::weak_ptr<int> alive = alive_;
    services_.scheduler->after(checkInterval, [this, alive, triesLeft, frame, still] {
        if (alive.lock())
            check(triesLeft - 1, frame, still);
    });
}

void GenieAnimator::perform() {
    // With the window already destroyed there is nothing to fly, yet the completion is still
    // called, without a notice.
    if (!window_) {
        end();
        return;
    }
    const double bottom = primaryBottom();
    // Read again rather than handed over from check(), because the deadline can bring us here with
    // an item that never settled.
    const std::optional<QRect> frame = item_.frame ? item_.frame() : std::nullopt;
    const bool itemVisible = frame && item_.visible && item_.visible();
    std::optional<QRectF> itemFrame;
    std::optional<Genie::ItemScreen> itemScreen;
    if (frame) {
        itemFrame = flipped(QRectF(*frame), bottom);
        // Compared in Qt's coordinates, before flipping. If no screen contains the item's centre,
        // itemScreen stays empty and the route treats the item as hidden.
        for (QScreen* s : QGuiApplication::screens())
            if (s->geometry().contains(frame->center())) {
                itemScreen =
                    Genie::ItemScreen{flipped(QRectF(s->geometry()), bottom), std::nullopt};
                break;
            }
    }
    QScreen* screen = window_->screen();
    const std::optional<QRectF> screenFrame =
        screen ? std::optional<QRectF>(flipped(QRectF(screen->geometry()), bottom)) : std::nullopt;
    const bool reduceMotion = services_.tunables.effectiveReduceMotion(services_.reduceMotion());
    route_ = Genie::route(itemFrame, itemVisible, itemScreen, screenFrame, reduceMotion);
    notice_ = route_.noticeIfAny();
    QStringList screens;
    for (QScreen* s : QGuiApplication::screens())
        screens << Genie::describe(flipped(QRectF(s->geometry()), bottom));
    qCInfo(genieLog).noquote() << "genie route" << Genie::describe(route_) << "item"
                               << Genie::describe(itemFrame) << "window screen"
                               << Genie::describe(screenFrame) << "screens"
                               << screens.join(QStringLiteral(", "));

    // A picture on a transparent overlay needs a compositing manager.
    const QImage picture = screen && window_->contentItem() && services_.compositing()
                               ? window_->grabWindow()
                               : QImage();
    // A null picture covers a missing screen, missing content, no compositing and a failed grab
    // alike. Past this point screen and screenFrame are known to be set.
    if (picture.isNull()) {
        fadeOut();
        return;
    }
    // The bar at the top of the window's screen: what the desktop reserves there.
    const QRect available = screen->availableGeometry();
    // The bar's thickness is how far the available area starts below the screen's top; 30 reserved
    // pixels put menuBottom 30 below the top edge.
    const double menuBottom = Genie::menuBarBottom(screenFrame->y() + screenFrame->height(),
                                                   available.y() - screen->geometry().y(), 0);
    // Without a notice the route was not a fade, and Genie::route() grants that only when there is
    // an item frame, so the dereference holds.
    const QRectF target =
        notice_ ? QRectF(screenFrame->center().x(), menuBottom, 0, 0) : *itemFrame;
    const QRectF dest = Genie::destination(target, menuBottom);
    const QRectF from = flipped(QRectF(window_->geometry()), bottom);

    // The overlay spans what the picture crosses, within the window's screen.
    const QPointF low(std::min(from.left(), dest.x()), std::min(from.top(), dest.y()));
    // With y up, QRectF's top() is the lower edge on the screen and bottom() the upper one, so low
    // and high are still the smallest and largest coordinates.
    const QPointF high(std::max(from.right(), dest.x()), std::max(from.bottom(), dest.y()));
    const QRect cover = flipped(QRectF(low, high), bottom).toAlignedRect().adjusted(-2, -2, 2, 2) &
                        screen->geometry();
    overlay_ = std::make_unique<GenieOverlay>(cover, picture);
    const QPointF origin = cover.topLeft();
    // Converts from the geometry's y-up space to coordinates relative to the overlay's top left
    // corner.
    const auto local = [bottom, origin](const QRectF& r) {
        return flipped(r, bottom).translated(-origin);
    };
    // The source rectangles are in the picture's own pixels, which can outnumber the window's
    // units on a high-density screen.
    const QSizeF pixels = picture.size();

    // Under reduced motion a flight with a notice also uses the single picture; otherwise it goes
    // in strips to the top centre. Halfway through, the picture has covered a quarter of the way
    // and is at half opacity.
    if (route_.kind == Genie::Route::Kind::scaleAndFade || (notice_ && reduceMotion)) {
        phase_ = Phase::picture;
        const QRectF whole(QPointF(0, 0), pixels);
        auto step = [this, from, dest, local, whole](double t) {
            overlay_->show({{whole, local(lerp(from, dest, t * t)), 1 - t}});
        };
        // The window is made transparent, not hidden, until finish(). drive() shows the first step
        // immediately, so the picture takes the window's place in the same turn.
        window_->setOpacity(0);
        drive(services_.tunables.scaled(pictureDuration), step, [this] { finish(); });
        return;
    }
    phase_ = Phase::strips;
    const int count = Genie::stripCount(from.height());
    auto step = [this, count, from, dest, local, pixels](double p) {
        std::vector<GenieOverlay::Piece> pieces;
        pieces.reserve(std::size_t(count));
        const double slice = pixels.height() / count;
        // Strip 0 is the top one both in the picture and in Genie::frame(), so the indices match
        // without reversing.
        for (int i = 0; i < count; ++i) {
            const QRectF r = Genie::frame(i, count, p, from, dest);
            pieces.push_back(
                {QRectF(0, i * slice, pixels.width(), slice), local(r), Genie::opacity(r, dest)});
        }
        overlay_->show(std::move(pieces));
    };
    window_->setOpacity(0);
    drive(services_.tunables.scaled(Genie::duration()), step, [this] { finish(); });
}

void GenieAnimator::drive(double seconds, std::function<void(double)> step,
                          std::function<void()> done) {
    duration_ = seconds;
    step_ = std::move(step);
    done_ = std::move(done);
    started_ = services_.clock->monotonic();
    step_(0);
    std::weak_ptr<int> alive = alive_;
    services_.scheduler->after(frameInterval, [this, alive] {
        if (alive.lock())
            tick();
    });
}

// The progress comes from the clock, not from counting ticks, so a late tick jumps ahead.
void GenieAnimator::tick() {
    const double elapsed =
        std::chrono::duration<double>(services_.clock->monotonic() - started_).count();
    // A duration of zero finishes on the first tick. With 0.35 s, a tick after 0.14 s gives 0.4,
    // and the cap makes the last step land exactly on 1.
    const double t = duration_ > 0 ? std::min(elapsed / duration_, 1.0) : 1.0;
    step_(t);
    if (t >= 1) {
        // Called after the final step has been drawn; returning here stops the chain of ticks.
        done_();
        return;
    }
    std::weak_ptr<int> alive = alive_;
    services_.scheduler->after(frameInterval, [this, alive] {
        if (alive.lock())
            tick();
    });
}

void GenieAnimator::finish() {
    if (window_) {
        // Hidden before the opacity is restored, or the window would flash up at the end of its
        // flight.
        window_->hide();
        window_->setOpacity(1);
    }
    // The overlay goes on the next turn, once the window is gone from the screen.
    std::weak_ptr<int> alive = alive_;
    services_.scheduler->after(std::chrono::milliseconds(0), [this, alive] {
        if (!alive.lock())
            return;
        // There is no overlay when the window merely faded out.
        if (overlay_)
            overlay_->hide();
        end();
    });
}

void GenieAnimator::fadeOut() {
    phase_ = Phase::fading;
    // Starts from the present opacity, so a window that is already translucent does not jump to
    // full.
    const double from = window_ ? window_->opacity() : 1;
    auto step = [this, from](double t) {
        if (window_)
            window_->setOpacity(from * (1 - t));
    };
    drive(fallbackFade, step, [this] { finish(); });
}

void GenieAnimator::end() {
    phase_ = Phase::done;
    // The completion and the notice are moved into locals first, so the callback runs at most once
    // and needs nothing from this object, whose deletion is already queued.
    Completion completion = std::move(completion_);
    completion_ = nullptr;
    const std::optional<Genie::Notice> notice = notice_;
    deleteLater();
    if (completion)
        completion(notice);
}

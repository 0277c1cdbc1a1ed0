#include "support/TextLayoutCheck.h"

#include "support/TextLayoutScene.h"

#include <QHash>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace TextLayoutCheck {

using namespace Scene;

namespace {

// The ink of each text drawn in a frame, to tell from the next which way each one fades.
using Inks = QHash<const QQuickItem*, double>;

// `before`: the inks of the frame before, in motion; `after` takes this frame's.
QStringList check(const std::vector<QQuickWindow*>& windows, const std::vector<Expected>& expected,
                  bool moving, const Inks& before = {}, Inks* after = nullptr) {
    std::vector<Text> texts;
    std::vector<Surface> surfaces;
    std::vector<Scroller> scrollers;
    collect(windows, texts, surfaces, scrollers);
    if (after)
        for (const Text& t : texts)
            after->insert(t.item, t.ink);

    // A two-tone label: a copy of the text in another ink, clipped to part of it, over the
    // whole text at the same place. What the clip cuts off shows the copy beneath.
    const auto layered = [&](const Text& t) {
        return std::any_of(texts.begin(), texts.end(), [&](const Text& under) {
            return &under != &t && under.window == t.window && under.order < t.order &&
                   contains(under.clip, under.drawn) &&
                   under.item->property("text") == t.item->property("text") &&
                   contains(under.drawn, t.drawn) && contains(t.drawn, under.drawn);
        });
    };

    QStringList out;
    for (const Text& t : texts) {
        // Scrolled wholly out of view, it is not shown. A text drawn at no width still has a place.
        const QRectF place(t.drawn.topLeft(),
                           t.drawn.size().expandedTo(QSizeF(3 * slack, 3 * slack)));
        // In motion a clip reveals what it lets through, and hides the rest.
        if (!overlaps(place, t.clip) && (t.scrolls || moving))
            continue;
        const QString name = describe(t.item);
        // UTF-8 read as Latin-1 shows a capital A with a mark before each non-ASCII letter.
        static const QRegularExpression misread(QStringLiteral("[\u00c2\u00c3][\u0080-\u00bf]"));
        if (t.item->property("text").toString().contains(misread))
            out << name + QStringLiteral(" is UTF-8 read as Latin-1");
        const QRectF frame(windows[t.window]->position(), windows[t.window]->size());
        // A scrolling view's edge may cut a text; what it leaves must lie in the window.
        const QRectF shown = (t.scrolls || moving) && t.drawn.intersects(t.clip)
                                 ? t.drawn.intersected(t.clip)
                                 : t.drawn;
        if (!contains(frame, shown))
            out << name + QStringLiteral(" lies outside its window: ") + rect(t.drawn) +
                       QStringLiteral(" in ") + rect(frame);
        // While a transition runs, a clip may reveal a text as it grows.
        if (!t.fades && !t.figure && !moving) {
            const bool elides = t.item->property("elide").toInt() != Qt::ElideNone;
            if (t.item->property("truncated").toBool() && !elides)
                out << name + QStringLiteral(" is cut without an ellipsis");
            else if (elides && elidedAway(t.item))
                out << name + QStringLiteral(" is elided away: %1 wide")
                                  .arg(t.item->width(), 0, 'f', 1);
            else if (!contains(t.clip, t.drawn) && !(t.scrolls && overlaps(t.drawn, t.clip)) &&
                     !layered(t))
                out << name + QStringLiteral(" is cut: ") + rect(t.drawn) +
                           QStringLiteral(" shows only ") + rect(t.drawn.intersected(t.clip));
        }
        const QRectF seen = moving ? t.drawn.intersected(t.clip) : t.drawn;
        if (!seen.isEmpty() && !contains(t.owner, seen) &&
            !(t.scrolls && !contains(t.clip, t.drawn)))
            out << name + QStringLiteral(" runs outside its card or row: ") + rect(t.drawn) +
                       QStringLiteral(" in ") + rect(t.owner);
    }

    const auto above = [](const Text& a, const Text& b) {
        return a.window != b.window ? a.window > b.window : a.order > b.order;
    };
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Text& a0 = texts[i];
            const Text& b0 = texts[j];
            if (a0.figure && a0.figure == b0.figure)
                continue;
            if (!overlaps(a0.drawn.intersected(a0.clip), b0.drawn.intersected(b0.clip)))
                continue;
            // In motion a text fading in over one fading out is a cross-fade, one page giving
            // way to the next; two coming in, or one over a text at rest, a mixed frame.
            const auto trend = [&](const Text& t) {
                return t.ink - before.value(t.item, 0);
            };
            if (moving && trend(a0) * trend(b0) < -1e-6)
                continue;
            const Text& lower = above(a0, b0) ? b0 : a0;
            const Text& upper = above(a0, b0) ? a0 : b0;
            const QRectF shared = lower.drawn.intersected(upper.drawn)
                                      .intersected(lower.clip)
                                      .intersected(upper.clip);
            // Hidden by a surface painted between them, such as the upper text's card.
            const bool hidden =
                std::any_of(surfaces.begin(), surfaces.end(), [&](const Surface& s) {
                    const bool afterLower =
                        s.window != lower.window ? s.window > lower.window : s.order > lower.order;
                    const bool beforeUpper =
                        s.window != upper.window ? s.window < upper.window : s.order < upper.order;
                    return afterLower && beforeUpper && contains(s.rect, shared);
                });
            if (!hidden)
                out << describe(upper.item) + QStringLiteral(" is drawn over ") +
                           describe(lower.item) + QStringLiteral(": ") + rect(upper.drawn) +
                           QStringLiteral(" and ") + rect(lower.drawn);
        }

    // A two-tone label under a bar that fills part of it: the bar is drawn over the text, and a
    // copy of the text in another ink over the bar.
    const auto redrawnOver = [&](const Text& t, const Surface& s) {
        return std::any_of(texts.begin(), texts.end(), [&](const Text& copy) {
            return copy.window == t.window && copy.order > s.order &&
                   copy.item->property("text") == t.item->property("text") &&
                   contains(copy.drawn, t.drawn) && contains(t.drawn, copy.drawn);
        });
    };
    // A text under a card drawn after it cannot be read: a card of a window above, or one laid
    // over it in its own window (a hover card, a tip, a prompt), unless the user opened it over
    // what it covers.
    for (const Text& t : texts)
        for (const Surface& s : surfaces) {
            if (s.overlay || !overlaps(s.rect, t.drawn.intersected(t.clip)))
                continue;
            if (s.window > t.window)
                out << describe(t.item) +
                           QStringLiteral(" is covered by a card of a window above: ") +
                           rect(t.drawn) + QStringLiteral(" under ") + rect(s.rect);
            else if (s.window == t.window && s.order > t.order && !redrawnOver(t, s))
                out << describe(t.item) + QStringLiteral(" is covered by a card drawn over it: ") +
                           rect(t.drawn) + QStringLiteral(" under ") + rect(s.rect);
        }

    // A text cut at a view's edge, or hidden past it, reads as the end of the view unless
    // something at that edge shows that it scrolls on.
    for (const Scroller& view : scrollers) {
        // Each edge once: above (left of) the view, below (right of) it.
        std::optional<bool> cued[2];
        for (const Text& t : texts) {
            if (!view.item->isAncestorOf(t.item) || contains(view.box, t.drawn))
                continue;
            const QPointF off = t.drawn.center() - view.box.center();
            const bool before = view.wide ? off.x() < 0 : off.y() < 0;
            std::optional<bool>& cue = cued[before ? 0 : 1];
            if (cue)
                continue;
            cue = hasCue(view.item, view.wide, before);
            if (*cue)
                continue;
            const QString side =
                view.wide ? (before ? QStringLiteral("left of") : QStringLiteral("right of"))
                          : (before ? QStringLiteral("above") : QStringLiteral("below"));
            out << describeView(view.item) +
                       QStringLiteral(" scrolls with nothing to show that more lies %1 its edge, "
                                      "where ")
                           .arg(side) +
                       describe(t.item) + QStringLiteral(" is cut or hidden: ") + rect(view.box);
        }
    }

    // A figure rolls while it changes; at rest it reads as its value.
    if (!moving)
        for (QQuickWindow* window : windows)
            for (QQuickItem* figure : figures(window->contentItem())) {
                const QString value = figure->property("text").toString();
                const QString drawn = drawnFigure(figure);
                if (drawn != value)
                    out << QStringLiteral("the figure \"%1\" draws \"%2\"").arg(value, drawn);
            }

    // What the view model holds against what is drawn, not against the drawing item's own text.
    for (const Expected& e : expected) {
        QQuickItem* item = nullptr;
        for (QQuickWindow* window : windows)
            if (!item)
                item = shown(window->contentItem(),
                             [&](QQuickItem* i) { return i->objectName() == e.name; });
        const std::optional<QString> drawn = item ? drawnValue(item) : std::nullopt;
        if (e.value.isNull()) {
            if (drawn)
                out << QStringLiteral("%1 draws \"%2\", where the model holds none")
                           .arg(e.name, *drawn);
        } else if (!drawn)
            out << QStringLiteral("%1 is not drawn, where the model holds \"%2\"")
                       .arg(e.name, e.value);
        else if (*drawn != e.value && !(moving && item && !figures(item).empty()))
            out << QStringLiteral("%1 draws \"%2\", where the model holds \"%3\"")
                       .arg(e.name, *drawn, e.value);
    }
    return out;
}

} // namespace

QStringList faults(const std::vector<QQuickWindow*>& windows,
                   const std::vector<Expected>& expected) {
    // What a user sees is a drawn frame: drawing one lays out what changed since the last.
    for (QQuickWindow* window : windows)
        window->grabWindow();
    return check(windows, expected, false);
}

QStringList frames(const std::function<std::vector<QQuickWindow*>()>& windows,
                   const std::function<void()>& frame, int count,
                   const std::function<std::vector<Expected>()>& expected) {
    QStringList out;
    QSet<QString> seen;
    // The frame before the first: the transition has begun and no time has passed.
    Inks inks;
    check(windows(), {}, true, {}, &inks);
    for (int n = 1; n <= count; ++n) {
        frame();
        const std::vector<QQuickWindow*> shown = windows();
        // Drawing a frame lays out what changed in it.
        for (QQuickWindow* window : shown)
            window->grabWindow();
        // A fault that moves on from frame to frame is named once, where it first shows.
        static const QRegularExpression places(QStringLiteral("\\([-0-9., ×]*\\)"));
        Inks next;
        const QStringList found =
            check(shown, expected ? expected() : std::vector<Expected>(), true, inks, &next);
        inks = std::move(next);
        for (const QString& fault : found) {
            const QString kind = QString(fault).remove(places);
            if (!seen.contains(kind)) {
                seen.insert(kind);
                out << QStringLiteral("frame %1: ").arg(n) + fault;
            }
        }
    }
    return out;
}

void expectReadsWhole(const QString& state, const QStringList& faults, const QString& waitsFor) {
    if (waitsFor.isEmpty())
        EXPECT_TRUE(faults.isEmpty())
            << state.toStdString() << ":\n  " << faults.join("\n  ").toStdString();
    else if (faults.isEmpty())
        ADD_FAILURE() << state.toStdString() << " reads whole now: the wait for "
                      << waitsFor.toStdString() << " is over, and its mark is to go";
    else
        std::cout << "[  WAITS   ] " << state.toStdString() << ", for " << waitsFor.toStdString()
                  << ":\n  " << faults.join("\n  ").toStdString() << "\n";
}

} // namespace TextLayoutCheck

#include "support/TextLayoutCheck.h"

#include "support/QuickInput.h"

#include <QFontMetricsF>
#include <QJSValue>
#include <QQuickItem>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTextDocumentFragment>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>

namespace TextLayoutCheck {

namespace {

// Box edges may touch or meet by a rounding; less than this is no overlap or cut.
constexpr double slack = 1.5;

bool typeIs(const QObject* o, const char* prefix) {
    return QString::fromUtf8(o->metaObject()->className()).startsWith(QLatin1String(prefix));
}

bool isFigure(const QQuickItem* item) {
    return typeIs(item, "RowDigits_QMLTYPE");
}

bool isText(const QQuickItem* item) {
    return item->inherits("QQuickText") || typeIs(item, "FadedText");
}

// What an item fills solid, in its own coordinates, when its ink at this opacity is above
// `ink`: a rectangle of one colour (a gradient is a ramp, as a fade's, that hides nothing
// whole), or what a painted surface says it fills.
QRectF solid(QQuickItem* item, double opacity, double ink) {
    if (item->width() <= 2 || item->height() <= 2)
        return {};
    if (item->inherits("QQuickRectangle")) {
        const QJSValue gradient = item->property("gradient").value<QJSValue>();
        if (!gradient.isUndefined() && !gradient.isNull())
            return {};
        const QColor color = item->property("color").value<QColor>();
        return color.alphaF() * opacity > ink ? QRectF(0, 0, item->width(), item->height())
                                              : QRectF();
    }
    if (item->metaObject()->indexOfMethod("paintedSurface()") < 0 || opacity <= ink)
        return {};
    QRectF painted;
    QMetaObject::invokeMethod(item, "paintedSurface", Qt::DirectConnection,
                              Q_RETURN_ARG(QRectF, painted));
    return painted;
}

// A surface that hides what was painted before it.
QRectF opaque(QQuickItem* item, double opacity) {
    return solid(item, opacity, 0.95);
}

bool fills(const QQuickItem* child, const QQuickItem* item) {
    return std::abs(child->x()) < 0.5 && std::abs(child->y()) < 0.5 &&
           std::abs(child->width() - item->width()) < 0.5 &&
           std::abs(child->height() - item->height()) < 0.5;
}

// A card: an item that a surface fills (its own background, or a filling child's), as the
// rectangle the surface covers in the item's coordinates.
std::optional<QRectF> cardOf(QQuickItem* item, double opacity) {
    if (item->width() <= 40)
        return std::nullopt;
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible() || !fills(child, item))
            continue;
        const double seen = opacity * child->opacity();
        const QRectF surface = solid(child, seen, 0.5);
        if (!surface.isEmpty())
            return child->mapRectToItem(item, surface);
        if (auto inner = cardOf(child, seen))
            return child->mapRectToItem(item, *inner);
    }
    return std::nullopt;
}

QString describe(const QQuickItem* item) {
    QString text = item->property("text").toString().simplified();
    if (text.size() > 40)
        text = text.left(39) + QChar(0x2026);
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString rect(const QRectF& r) {
    return QStringLiteral("(%1,%2 %3×%4)")
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

bool contains(const QRectF& outer, const QRectF& inner) {
    return inner.left() >= outer.left() - slack && inner.top() >= outer.top() - slack &&
           inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
}

bool overlaps(const QRectF& a, const QRectF& b) {
    const QRectF i = a.intersected(b);
    return i.width() > slack && i.height() > slack;
}

// An eliding text narrower than its first character and the ellipsis shows nothing of itself;
// at no width at all Qt neither draws it nor calls it truncated.
bool elidedAway(const QQuickItem* item) {
    if (!item->inherits("QQuickText"))
        return false;
    if (item->width() < slack)
        return item->property("contentWidth").toDouble() < slack;
    if (!item->property("truncated").toBool())
        return false;
    QString text = item->property("text").toString();
    // Markup is measured by what it shows.
    const int format = item->property("textFormat").toInt();
    if (format == Qt::RichText || format == 3 /* StyledText */ ||
        (format == Qt::AutoText && Qt::mightBeRichText(text)))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    const QFontMetricsF metrics(item->property("font").value<QFont>());
    return item->width() + slack <
           metrics.horizontalAdvance(text.trimmed().left(1) + QChar(0x2026));
}

struct Text {
    QQuickItem* item;
    int window;
    int order;
    QRectF drawn; // on the screen
    QRectF clip;  // what the clipping items around it leave, on the screen
    QRectF owner; // the card or row it sits in, on the screen
    bool scrolls; // inside a view that scrolls: its edges may cut
    bool fades;   // a marquee's text, faded where cut
    QQuickItem* figure;
};

struct Surface {
    int window;
    int order;
    QRectF rect;  // on the screen
    bool overlay; // opened over what it covers on purpose
};

// A view whose content may run on past its edges: top and bottom, or (wide) left and right.
struct Scroller {
    QQuickItem* item;
    QRectF box; // what it shows, on the screen
    bool wide;
};

// The items of a window's popups that the user opens over what lies under them (menus, lists
// of choices): every popup but a tool tip.
QSet<QQuickItem*> openedPopups(QQuickWindow* window) {
    QSet<QQuickItem*> out;
    for (QObject* popup : window->contentItem()->findChildren<QObject*>())
        if (popup->inherits("QQuickPopup") && !popup->inherits("QQuickToolTip"))
            for (const char* part : {"background", "contentItem"})
                if (auto* item = popup->property(part).value<QQuickItem*>())
                    for (QQuickItem* up = item; up; up = up->parentItem())
                        if (up->inherits("QQuickPopupItem")) {
                            out.insert(up);
                            break;
                        }
    return out;
}

struct Walk {
    int window;
    QPointF origin;
    QRectF windowRect;
    std::vector<Text>& texts;
    std::vector<Surface>& surfaces;
    std::vector<Scroller>& scrollers;
    QSet<QQuickItem*> popups = {};
    int order = 0;

    QRectF screen(QQuickItem* item, const QRectF& local) const {
        return item->mapRectToScene(local).translated(origin);
    }

    // The box a text's glyphs take, in its own coordinates.
    static QRectF drawnBox(QQuickItem* text) {
        if (!text->inherits("QQuickText"))
            return QRectF(0, 0, text->width(), text->height());
        const double w = text->property("contentWidth").toDouble();
        const double h = text->property("contentHeight").toDouble();
        const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
        const int vertical = text->property("verticalAlignment").toInt();
        const double x = horizontal & Qt::AlignRight     ? text->width() - w
                         : horizontal & Qt::AlignHCenter ? (text->width() - w) / 2
                                                         : 0;
        const double y = vertical & Qt::AlignBottom    ? text->height() - h
                         : vertical & Qt::AlignVCenter ? (text->height() - h) / 2
                                                       : 0;
        return QRectF(x, y, w, h);
    }

    void visit(QQuickItem* item, double opacity, QRectF clip, QRectF owner, bool scrolls,
               bool fades, bool overlay, QQuickItem* figure) {
        if (!item->isVisible())
            return;
        opacity *= item->opacity();
        if (opacity < 0.01)
            return;
        const QRectF box = screen(item, QRectF(0, 0, item->width(), item->height()));
        if (const auto card = cardOf(item, opacity))
            owner = screen(item, *card);
        else if (item->objectName() == QLatin1String("row"))
            owner = box;
        if (item->objectName() == QLatin1String("overlay") || popups.contains(item))
            overlay = true;
        if (isFigure(item))
            figure = item;
        if (typeIs(item, "MarqueeText_QMLTYPE"))
            fades = true;

        const QList<QQuickItem*> list = item->childItems();
        std::vector<QQuickItem*> children(list.begin(), list.end());
        std::stable_sort(children.begin(), children.end(),
                         [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
        auto child = children.begin();
        for (; child != children.end() && (*child)->z() < 0; ++child)
            visit(*child, opacity, clip, owner, scrolls, fades, overlay, figure);

        const int mine = ++order;
        if (const QRectF surface = opaque(item, opacity); !surface.isEmpty())
            surfaces.push_back({window, mine, screen(item, surface).intersected(clip), overlay});
        const QString shown = item->property("text").toString().trimmed();
        if (isText(item) && !shown.isEmpty() &&
            item->property("color").value<QColor>().alphaF() * opacity > 0.05)
            texts.push_back({item, window, mine, screen(item, drawnBox(item)), clip, owner, scrolls,
                             fades, figure});

        if (item->inherits("QQuickFlickable")) {
            const bool tall = item->property("contentHeight").toDouble() > item->height() + 0.5;
            if (tall || item->property("contentWidth").toDouble() > item->width() + 0.5) {
                scrolls = true;
                clip = clip.intersected(box);
            }
            const bool wide = item->property("contentWidth").toDouble() > item->width() + 0.5;
            if ((tall || wide) && item->property("interactive").toBool())
                scrollers.push_back({item, box.intersected(clip), wide && !tall});
        }
        if (item->clip())
            clip = clip.intersected(box);
        for (; child != children.end(); ++child)
            visit(*child, opacity, clip, owner, scrolls, fades, overlay, figure);
    }
};

// The opacity an item is drawn at, its own and its ancestors'; 0 when it is hidden.
double shownOpacity(const QQuickItem* item) {
    if (!item->isVisible())
        return 0;
    double opacity = 1;
    for (const QQuickItem* up = item; up; up = up->parentItem())
        opacity *= up->opacity();
    return opacity;
}

QQuickItem* shown(QQuickItem* from, const std::function<bool(QQuickItem*)>& test) {
    if (!from || shownOpacity(from) < 0.01)
        return nullptr;
    if (test(from))
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = shown(child, test))
            return found;
    return nullptr;
}

// What an item draws of a value: a figure's characters at rest, a text's whole text (marked
// when Qt elides or cuts it), else what the first figure or text inside it draws.
std::optional<QString> drawnValue(QQuickItem* item) {
    QQuickItem* drawing = shown(item, [](QQuickItem* i) {
        return isFigure(i) || (isText(i) && !i->property("text").toString().isEmpty());
    });
    if (!drawing)
        return std::nullopt;
    if (isFigure(drawing))
        return drawnFigure(drawing);
    const QString text = drawing->property("text").toString();
    if (drawing->property("truncated").toBool())
        return text + QStringLiteral(" cut short");
    return text;
}

// What names a view that scrolls: its object name, else the first text it holds.
QString describeView(QQuickItem* view) {
    if (!view->objectName().isEmpty())
        return view->objectName();
    if (QQuickItem* text = shown(view, [](QQuickItem* i) {
            return isText(i) && !i->property("text").toString().trimmed().isEmpty();
        }))
        return QStringLiteral("the view holding ") + describe(text);
    return QStringLiteral("a view");
}

// What shows that a view scrolls on: an item named "scrollCue", a scroll bar whose handle is
// drawn, or a fade (a ramp) along the view's bottom edge (its right edge, for a view that
// scrolls sideways), beside or inside the view.
bool hasCue(QQuickItem* view, bool wide) {
    const QRectF box = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    QQuickItem* around = view->parentItem() ? view->parentItem() : view;
    return shown(around, [&](QQuickItem* i) {
               if (i->objectName() == QLatin1String("scrollCue"))
                   return true;
               if (i->inherits("QQuickScrollBar") || i->inherits("QQuickScrollIndicator")) {
                   auto* handle = i->property("contentItem").value<QQuickItem*>();
                   return handle && shownOpacity(handle) > 0.01 &&
                          i->property("size").toDouble() < 1;
               }
               if (!i->inherits("QQuickRectangle"))
                   return false;
               const QJSValue gradient = i->property("gradient").value<QJSValue>();
               const QRectF ramp = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
               if (gradient.isUndefined() || gradient.isNull())
                   return false;
               return wide ? std::abs(ramp.right() - box.right()) < 2 &&
                                 ramp.height() >= 0.8 * box.height()
                           : std::abs(ramp.bottom() - box.bottom()) < 2 &&
                                 ramp.width() >= 0.8 * box.width();
           }) != nullptr;
}

} // namespace

QString drawnFigure(QQuickItem* figure) {
    auto* content = figure->property("contentItem").value<QQuickItem*>();
    if (!content)
        return {};
    std::vector<std::pair<double, QString>> shown;
    for (QQuickItem* slot : content->childItems()) {
        const QPointF at = slot->mapToItem(figure, QPointF(0, 0));
        if (!slot->isVisible() || slot->opacity() < 0.999 || std::abs(at.y()) > 0.5 ||
            at.x() < -0.5 || at.x() + slot->width() > figure->width() + 0.5)
            continue;
        shown.emplace_back(at.x(), slot->property("text").toString());
    }
    std::sort(shown.begin(), shown.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text;
    for (const auto& [x, character] : shown)
        text += character;
    return text;
}

std::vector<QQuickItem*> figures(QQuickItem* from) {
    std::vector<QQuickItem*> found;
    // Under 1 % opacity nothing is seen, as for a text.
    if (!from->isVisible() || from->opacity() <= 0.01)
        return found;
    if (isFigure(from))
        found.push_back(from);
    for (QQuickItem* child : from->childItems()) {
        auto more = figures(child);
        found.insert(found.end(), more.begin(), more.end());
    }
    return found;
}

namespace {

void collect(const std::vector<QQuickWindow*>& windows, std::vector<Text>& texts,
             std::vector<Surface>& surfaces, std::vector<Scroller>& scrollers) {
    for (int w = 0; w < int(windows.size()); ++w) {
        QQuickWindow* window = windows[w];
        const QRectF frame(window->position(), window->size());
        Walk walk{w, frame.topLeft(), frame, texts, surfaces, scrollers, openedPopups(window)};
        walk.visit(window->contentItem(), 1.0, frame, frame, false, false,
                   window->objectName() == QLatin1String("overlay"), nullptr);
    }
}

QStringList check(const std::vector<QQuickWindow*>& windows, const std::vector<Expected>& expected,
                  bool moving) {
    std::vector<Text> texts;
    std::vector<Surface> surfaces;
    std::vector<Scroller> scrollers;
    collect(windows, texts, surfaces, scrollers);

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
    // something shows that it scrolls on.
    for (const Scroller& view : scrollers) {
        const auto past = std::find_if(texts.begin(), texts.end(), [&](const Text& t) {
            return view.item->isAncestorOf(t.item) && !contains(view.box, t.drawn);
        });
        const QPointF off =
            past != texts.end() ? past->drawn.center() - view.box.center() : QPointF();
        const QString side =
            view.wide ? (off.x() > 0 ? QStringLiteral("right of") : QStringLiteral("left of"))
                      : (off.y() > 0 ? QStringLiteral("below") : QStringLiteral("above"));
        if (past != texts.end() && !hasCue(view.item, view.wide))
            out << describeView(view.item) +
                       QStringLiteral(" scrolls with nothing to show that more lies %1 its edge, "
                                      "where ")
                           .arg(side) +
                       describe(past->item) + QStringLiteral(" is cut or hidden: ") +
                       rect(view.box);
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
    for (int n = 1; n <= count; ++n) {
        frame();
        const std::vector<QQuickWindow*> shown = windows();
        // Drawing a frame lays out what changed in it.
        for (QQuickWindow* window : shown)
            window->grabWindow();
        // A fault that moves on from frame to frame is named once, where it first shows.
        static const QRegularExpression places(QStringLiteral("\\([-0-9., ×]*\\)"));
        for (const QString& fault :
             check(shown, expected ? expected() : std::vector<Expected>(), true)) {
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

QStringList paintedBeyondCards(QQuickWindow* window, const QImage& under) {
    std::vector<Text> texts;
    std::vector<Surface> surfaces;
    std::vector<Scroller> scrollers;
    collect({window}, texts, surfaces, scrollers);
    const QRect frame = window->geometry();
    const QImage shown = window->screen()
                             ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage before = under.convertToFormat(QImage::Format_RGB32);
    if (shown.size() != frame.size() || before.size() != frame.size())
        return {QStringLiteral("the screen under the window could not be read")};
    // Every fourth pixel, off the cards and the two points round their edges.
    int looked = 0, changed = 0;
    for (int y = 0; y < frame.height(); y += 4)
        for (int x = 0; x < frame.width(); x += 4) {
            const QPointF at(frame.x() + x, frame.y() + y);
            if (std::any_of(surfaces.begin(), surfaces.end(), [&](const Surface& s) {
                    return s.rect.adjusted(-2, -2, 2, 2).contains(at);
                }))
                continue;
            ++looked;
            const QColor a = shown.pixelColor(x, y), b = before.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                48)
                ++changed;
        }
    if (looked == 0 || changed * 50 <= looked)
        return {};
    return {QStringLiteral("the window paints %1% of what lies beyond its cards (%2×%3 at %4,%5) "
                           "over the screen behind it")
                .arg(changed * 100 / looked)
                .arg(frame.width())
                .arg(frame.height())
                .arg(frame.x())
                .arg(frame.y())};
}

QStringList coveredBy(const std::vector<QQuickWindow*>& windows, const QRectF& drawn,
                      const QString& what) {
    std::vector<Text> texts;
    std::vector<Surface> surfaces;
    std::vector<Scroller> scrollers;
    collect(windows, texts, surfaces, scrollers);
    QStringList out;
    for (const Surface& s : surfaces)
        if (overlaps(s.rect, drawn))
            out << what + QStringLiteral(" is covered by a card: ") + rect(drawn) +
                       QStringLiteral(" under ") + rect(s.rect);
    return out;
}

QStringList tipFaults(QQuickWindow* window, QQuickItem* area) {
    QStringList out;
    if (!area)
        return out;
    QuickInput::find(window->contentItem(), [&](QQuickItem* tip) {
        if (!tip->inherits("QQuickPopupItem") || !tip->isVisible())
            return false;
        const QRectF over = tip->mapRectToScene(QRectF(0, 0, tip->width(), tip->height()));
        QuickInput::find(area, [&](QQuickItem* text) {
            const QRectF at = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
            if (text->inherits("QQuickText") && shownOpacity(text) > 0.01 &&
                !text->property("text").toString().isEmpty() && overlaps(over, at))
                out << QStringLiteral("a tool tip covers \"%1\"")
                           .arg(text->property("text").toString());
            return false;
        });
        return false;
    });
    return out;
}

namespace {
QStringList loops;
QtMessageHandler before = nullptr;

void listen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("Binding loop detected")))
        loops << message;
    if (before)
        before(type, context, message);
}
} // namespace

BindingLoops::BindingLoops() {
    loops.clear();
    before = qInstallMessageHandler(listen);
}

BindingLoops::~BindingLoops() {
    qInstallMessageHandler(before);
    before = nullptr;
}

QStringList BindingLoops::take() {
    QStringList out;
    out.swap(loops);
    return out;
}

void keepPictures(const std::vector<QQuickWindow*>& windows, const QString& state) {
    const QString folder = qEnvironmentVariable("CORVANE_LAYOUT_PNG");
    if (folder.isEmpty())
        return;
    for (std::size_t i = 0; i < windows.size(); ++i)
        windows[i]->grabWindow().save(folder + "/" + state +
                                      (i ? QStringLiteral(" %1").arg(i) : QString()) + ".png");
}

} // namespace TextLayoutCheck

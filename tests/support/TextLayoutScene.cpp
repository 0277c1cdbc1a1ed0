/*
 * Walks the item trees of windows in painting order and turns them into flat lists of texts,
 * surfaces and scrolling views in screen coordinates. collect() starts one Walk per window, and
 * visit() hands opacity, clip and owning card down from parent to child while it appends to the
 * caller's lists. Beside that walk stand helpers that judge a single item: whether it is seen,
 * what value it draws and whether a view shows that it scrolls. Items are told apart by class name
 * and read through properties.
 */
#include "support/TextLayoutScene.h"

#include "support/QuickInput.h"
#include "support/TextLayoutCheck.h"

#include <QFontMetricsF>
#include <QJSValue>
#include <QSet>
#include <QTextDocumentFragment>
#include <algorithm>

namespace TextLayoutCheck {

using namespace Scene;

namespace {

// A prefix is compared because the QML engine ends the class names of QML-defined types with a
// number of its own, as in "RowDigits_QMLTYPE_12".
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
    // Hairlines such as separators, 2 or less in either direction, never count as a surface.
    if (item->width() <= 2 || item->height() <= 2)
        return {};
    if (item->inherits("QQuickRectangle")) {
        const QJSValue gradient = item->property("gradient").value<QJSValue>();
        if (!gradient.isUndefined() && !gradient.isNull())
            return {};
        const QColor color = item->property("color").value<QColor>();
        // Colour alpha and opacity multiply: an alpha of 0.8 at opacity 0.5 gives 0.4, too little
        // for a card (0.5) and for a surface that hides (0.95).
        return color.alphaF() * opacity > ink ? QRectF(0, 0, item->width(), item->height())
                                              : QRectF();
    }
    // Other items take part only if they have an invokable paintedSurface() without arguments.
    // Their colour is unknown here, so opacity alone is held against `ink`.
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
    // Items 40 wide or narrower are no cards, so the texts in them keep the owner of an item
    // further out.
    if (item->width() <= 40)
        return std::nullopt;
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible() || !fills(child, item))
            continue;
        // `opacity` already holds the item's own share but not the child's.
        const double seen = opacity * child->opacity();
        const QRectF surface = solid(child, seen, 0.5);
        if (!surface.isEmpty())
            return child->mapRectToItem(item, surface);
        // The background may lie several filling items deep. Each level maps the found rectangle
        // into its own parent's coordinates, so the result is always in those of `item`.
        if (auto inner = cardOf(child, seen))
            return child->mapRectToItem(item, *inner);
    }
    return std::nullopt;
}

// The items of a window's popups that the user opens over what lies under them (menus, lists
// of choices): every popup but a tool tip.
QSet<QQuickItem*> openedPopups(QQuickWindow* window) {
    // A popup is a plain QObject and not an item, so it is found among the object children. Its
    // visible part is reached by climbing from its background or content, either of which may be
    // missing, to the QQuickPopupItem around them.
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

// One walk covers one window: `order` starts at 0 for each, so two orders can be compared only
// when their `window` is the same. The three lists belong to the caller and are appended to.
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

    // What is passed by value holds for this item and what lies below it; a change made here never
    // reaches a sibling. Only `order` and the lists carry on through the whole walk.
    void visit(QQuickItem* item, double opacity, QRectF clip, QRectF owner, bool scrolls,
               bool fades, bool overlay, QQuickItem* figure) {
        if (!item->isVisible())
            return;
        opacity *= item->opacity();
        // Opacity multiplies downwards, so nothing below could be seen either and the whole branch
        // is left out.
        if (opacity < 0.01)
            return;
        const QRectF box = screen(item, QRectF(0, 0, item->width(), item->height()));
        // The innermost card wins, since a nested one replaces the owner handed down. An item
        // named "row" is an owner only where no card was found for it.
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
        // Qt Quick paints siblings by z, and those of equal z in the order they were added. The
        // sort has to be stable to keep that second rule.
        std::stable_sort(children.begin(), children.end(),
                         [](QQuickItem* a, QQuickItem* b) { return a->z() < b->z(); });
        auto child = children.begin();
        // Children with negative z are painted under their parent, so they take their numbers
        // before it does. The loop leaves `child` at the first of the others, which are visited at
        // the end.
        for (; child != children.end() && (*child)->z() < 0; ++child)
            visit(*child, opacity, clip, owner, scrolls, fades, overlay, figure);

        const int mine = ++order;
        // Only the part inside the clip can hide anything, so the surface is cut to it. A text
        // below keeps its full box and its clip apart, so that a cut can still be told.
        if (const QRectF surface = opaque(item, opacity); !surface.isEmpty())
            surfaces.push_back({window, mine, screen(item, surface).intersected(clip), overlay});
        const QString shown = item->property("text").toString().trimmed();
        const double ink = item->property("color").value<QColor>().alphaF() * opacity;
        if (isText(item) && !shown.isEmpty() && ink > 0.05)
            texts.push_back({item, window, mine, screen(item, drawnBox(item)), clip, owner, scrolls,
                             fades, figure, ink});

        if (item->inherits("QQuickFlickable")) {
            const bool tall = item->property("contentHeight").toDouble() > item->height() + 0.5;
            if (tall || item->property("contentWidth").toDouble() > item->width() + 0.5) {
                // A view with more content than room narrows the clip even where its `clip` is
                // off. It does so only after its own surface and text were recorded, so this
                // reaches just its children.
                scrolls = true;
                clip = clip.intersected(box);
            }
            const bool wide = item->property("contentWidth").toDouble() > item->width() + 0.5;
            // Content that overruns both ways is listed as vertical: `wide` is true only if the
            // height fits. A view that is not interactive still marks its texts as scrolling but
            // is no scroller itself.
            if ((tall || wide) && item->property("interactive").toBool())
                scrollers.push_back({item, box.intersected(clip), wide && !tall});
        }
        if (item->clip())
            clip = clip.intersected(box);
        for (; child != children.end(); ++child)
            visit(*child, opacity, clip, owner, scrolls, fades, overlay, figure);
    }
};

} // namespace

namespace Scene {

QString describe(const QQuickItem* item) {
    QString text = item->property("text").toString().simplified();
    // A text of 41 characters or more is cut to 39 and an ellipsis, so 40 is the longest shown.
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

bool elidedAway(const QQuickItem* item) {
    if (!item->inherits("QQuickText"))
        return false;
    // With almost no width `truncated` is no help, so the content width decides. A text that still
    // reports content there overflows and is not elided away.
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
    // With a first character and ellipsis 14 wide, an item 10 wide counts as elided away (11.5 <
    // 14), while one 13 wide does not (14.5).
    return item->width() + slack <
           metrics.horizontalAdvance(text.trimmed().left(1) + QChar(0x2026));
}

double shownOpacity(const QQuickItem* item) {
    // isVisible() is already false when an ancestor is hidden, so one check covers the whole
    // chain; opacity has no such sum and is multiplied up to the root.
    if (!item->isVisible())
        return 0;
    double opacity = 1;
    for (const QQuickItem* up = item; up; up = up->parentItem())
        opacity *= up->opacity();
    return opacity;
}

QQuickItem* shown(QQuickItem* from, const std::function<bool(QQuickItem*)>& test) {
    return QuickInput::find(from,
                            [&](QQuickItem* i) { return shownOpacity(i) >= 0.01 && test(i); });
}

std::optional<QString> drawnValue(QQuickItem* item) {
    // The search may stop at `item` itself. Texts that are empty are passed over, so no value at
    // all (nullopt) stays distinct from a figure that draws an empty string.
    QQuickItem* drawing = shown(item, [](QQuickItem* i) {
        return isFigure(i) || (isText(i) && !i->property("text").toString().isEmpty());
    });
    if (!drawing)
        return std::nullopt;
    if (isFigure(drawing))
        return drawnFigure(drawing);
    const QString text = drawing->property("text").toString();
    // The added words make a cut text differ from the full value it is compared with.
    if (drawing->property("truncated").toBool())
        return text + QStringLiteral(" cut short");
    return text;
}

QString describeView(QQuickItem* view) {
    if (!view->objectName().isEmpty())
        return view->objectName();
    if (QQuickItem* text = shown(view, [](QQuickItem* i) {
            return isText(i) && !i->property("text").toString().trimmed().isEmpty();
        }))
        return QStringLiteral("the view holding ") + describe(text);
    return QStringLiteral("a view");
}

bool hasCue(QQuickItem* view, bool wide, bool before) {
    const QRectF box = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    // A fade may be laid over the view by its host, or by the host's own host (a mask round it).
    QQuickItem* around = view->parentItem() ? view->parentItem() : view;
    if (around->parentItem())
        around = around->parentItem();
    // The search begins up to two levels above the view, so a cue anywhere below that host counts,
    // inside the view or beside it. Hidden items are left out by shown().
    return shown(around, [&](QQuickItem* i) {
               if (i->objectName() == QLatin1String("scrollCue"))
                   return true;
               if (i->inherits("QQuickScrollBar") || i->inherits("QQuickScrollIndicator")) {
                   auto* handle = i->property("contentItem").value<QQuickItem*>();
                   // A scroll bar's `size` is the share of the content in view; at 1 the handle
                   // fills the track and tells nothing of more content.
                   return handle && shownOpacity(handle) > 0.01 &&
                          i->property("size").toDouble() < 1;
               }
               if (!i->inherits("QQuickRectangle"))
                   return false;
               const QJSValue gradient = i->property("gradient").value<QJSValue>();
               const QRectF ramp = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
               if (gradient.isUndefined() || gradient.isNull())
                   return false;
               // The bottom (right) edge's fade has always counted for either edge.
               const bool atEnd = wide ? std::abs(ramp.right() - box.right()) < 2
                                       : std::abs(ramp.bottom() - box.bottom()) < 2;
               const bool atStart = wide ? std::abs(ramp.left() - box.left()) < 2
                                         : std::abs(ramp.top() - box.top()) < 2;
               // A ramp at the start edge counts only when that edge is asked for. It also has to
               // run along at least 80 % of the edge: for a vertical view 200 wide, 160 or more.
               return (atEnd || (before && atStart)) && (wide ? ramp.height() >= 0.8 * box.height()
                                                              : ramp.width() >= 0.8 * box.width());
           }) != nullptr;
}

void collect(const std::vector<QQuickWindow*>& windows, std::vector<Text>& texts,
             std::vector<Surface>& surfaces, std::vector<Scroller>& scrollers) {
    for (int w = 0; w < int(windows.size()); ++w) {
        QQuickWindow* window = windows[w];
        const QRectF frame(window->position(), window->size());
        // The window's index becomes the `window` of its entries, so they refer back to the list
        // passed in. The clip and the owner both begin as the window's frame, which is what a text
        // outside any card keeps.
        Walk walk{w, frame.topLeft(), frame, texts, surfaces, scrollers, openedPopups(window)};
        walk.visit(window->contentItem(), 1.0, frame, frame, false, false,
                   window->objectName() == QLatin1String("overlay"), nullptr);
    }
}

} // namespace Scene

QString drawnFigure(QQuickItem* figure) {
    auto* content = figure->property("contentItem").value<QQuickItem*>();
    if (!content)
        return {};
    std::vector<std::pair<double, QString>> shown;
    for (QQuickItem* slot : content->childItems()) {
        const QPointF at = slot->mapToItem(figure, QPointF(0, 0));
        // Only slots in their resting place count: on the baseline row, fully opaque and within
        // the figure's width, each to half a pixel. A character still rolling or fading is left
        // out, so the result differs from the figure's `text` while it moves.
        if (!slot->isVisible() || slot->opacity() < 0.999 || std::abs(at.y()) > 0.5 ||
            at.x() < -0.5 || at.x() + slot->width() > figure->width() + 0.5)
            continue;
        shown.emplace_back(at.x(), slot->property("text").toString());
    }
    // Child order need not be reading order: a "2" at x 8 listed before a "1" at x 0 still reads
    // "12".
    std::sort(shown.begin(), shown.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    QString text;
    for (const auto& [x, character] : shown)
        text += character;
    return text;
}

// A figure is at rest when the characters standing in place spell its `text`. Windows without
// figures are at rest too.
bool figuresAtRest(const std::vector<QQuickWindow*>& windows) {
    for (QQuickWindow* window : windows)
        for (QQuickItem* figure : figures(window->contentItem()))
            if (drawnFigure(figure) != figure->property("text").toString())
                return false;
    return true;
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

} // namespace TextLayoutCheck

#include "support/TextLayoutCheck.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <algorithm>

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

// A filled surface that hides what was painted before it.
bool opaque(const QQuickItem* item, double opacity) {
    if (!item->inherits("QQuickRectangle"))
        return false;
    const QColor color = item->property("color").value<QColor>();
    return color.alphaF() * opacity > 0.95 && item->width() > 2 && item->height() > 2;
}

// A card: an item whose background rectangle fills it.
bool isCard(const QQuickItem* item) {
    for (const QQuickItem* child : item->childItems())
        if (child->inherits("QQuickRectangle") && child->isVisible() &&
            child->property("color").value<QColor>().alphaF() > 0.5 && std::abs(child->x()) < 0.5 &&
            std::abs(child->y()) < 0.5 && std::abs(child->width() - item->width()) < 0.5 &&
            std::abs(child->height() - item->height()) < 0.5 && item->width() > 40)
            return true;
    return false;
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
    QRectF rect; // on the screen
};

struct Walk {
    int window;
    QPointF origin;
    QRectF windowRect;
    std::vector<Text>& texts;
    std::vector<Surface>& surfaces;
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
               bool fades, QQuickItem* figure) {
        if (!item->isVisible())
            return;
        opacity *= item->opacity();
        if (opacity < 0.01)
            return;
        const QRectF box = screen(item, QRectF(0, 0, item->width(), item->height()));
        if (isCard(item))
            owner = box;
        else if (item->objectName() == QLatin1String("row"))
            owner = box;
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
            visit(*child, opacity, clip, owner, scrolls, fades, figure);

        const int mine = ++order;
        if (opaque(item, opacity))
            surfaces.push_back({window, mine, box.intersected(clip)});
        const bool isText = item->inherits("QQuickText") || typeIs(item, "FadedText");
        const QString shown = item->property("text").toString().trimmed();
        if (isText && !shown.isEmpty() &&
            item->property("color").value<QColor>().alphaF() * opacity > 0.05)
            texts.push_back({item, window, mine, screen(item, drawnBox(item)), clip, owner, scrolls,
                             fades, figure});

        if (item->inherits("QQuickFlickable")) {
            if (item->property("contentHeight").toDouble() > item->height() + 0.5 ||
                item->property("contentWidth").toDouble() > item->width() + 0.5) {
                scrolls = true;
                clip = clip.intersected(box);
            }
        }
        if (item->clip())
            clip = clip.intersected(box);
        for (; child != children.end(); ++child)
            visit(*child, opacity, clip, owner, scrolls, fades, figure);
    }
};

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

QStringList faults(const std::vector<QQuickWindow*>& windows) {
    std::vector<Text> texts;
    std::vector<Surface> surfaces;
    for (int w = 0; w < int(windows.size()); ++w) {
        QQuickWindow* window = windows[w];
        const QRectF frame(window->position(), window->size());
        Walk walk{w, frame.topLeft(), frame, texts, surfaces};
        walk.visit(window->contentItem(), 1.0, frame, frame, false, false, nullptr);
    }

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
        if (!overlaps(place, t.clip) && t.scrolls)
            continue;
        const QString name = describe(t.item);
        // UTF-8 read as Latin-1 shows a capital A with a mark before each non-ASCII letter.
        static const QRegularExpression misread(QStringLiteral("[\u00c2\u00c3][\u0080-\u00bf]"));
        if (t.item->property("text").toString().contains(misread))
            out << name + QStringLiteral(" is UTF-8 read as Latin-1");
        const QRectF frame(windows[t.window]->position(), windows[t.window]->size());
        // A scrolling view's edge may cut a text; what it leaves must lie in the window.
        const QRectF shown =
            t.scrolls && t.drawn.intersects(t.clip) ? t.drawn.intersected(t.clip) : t.drawn;
        if (!contains(frame, shown))
            out << name + QStringLiteral(" lies outside its window: ") + rect(t.drawn) +
                       QStringLiteral(" in ") + rect(frame);
        if (!t.fades && !t.figure) {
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
        if (!contains(t.owner, t.drawn) && !(t.scrolls && !contains(t.clip, t.drawn)))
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

    // A text of a lower window under a card of an upper one cannot be read.
    for (const Text& t : texts)
        for (const Surface& s : surfaces)
            if (s.window > t.window && overlaps(s.rect, t.drawn.intersected(t.clip)))
                out << describe(t.item) +
                           QStringLiteral(" is covered by a card of a window above: ") +
                           rect(t.drawn) + QStringLiteral(" under ") + rect(s.rect);

    for (QQuickWindow* window : windows)
        for (QQuickItem* figure : figures(window->contentItem())) {
            const QString value = figure->property("text").toString();
            const QString drawn = drawnFigure(figure);
            if (drawn != value)
                out << QStringLiteral("the figure \"%1\" draws \"%2\"").arg(value, drawn);
        }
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

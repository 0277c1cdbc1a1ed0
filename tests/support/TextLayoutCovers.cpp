/*
 * Compares what windows put on the screen with what lies under it and returns one sentence per
 * fault, so an empty list means nothing was found. Two of the checks get their rectangles from
 * Scene::collect, which places cards in screen coordinates; the tool tip check walks the item tree
 * itself and compares in the scene coordinates of one window. The pixel check also needs a picture
 * of the same area without the window in it, so the caller has to take that first.
 */
#include "support/QuickInput.h"
#include "support/TextLayoutCheck.h"
#include "support/TextLayoutScene.h"

#include <QScreen>

// What a window draws over what lies beyond it on the screen: its paint outside its cards, its
// cards over another window's drawing, and a tool tip over what may not be hidden.
namespace TextLayoutCheck {

using namespace Scene;

// `under` has to show the window's exact area, pixel for pixel. A grab of another size, or an
// empty one, comes back as a fault of its own rather than as a pass.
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
            // Screen coordinates on both sides: `at` has the window's position added because
            // collect() places surfaces on the screen.
            if (std::any_of(surfaces.begin(), surfaces.end(), [&](const Surface& s) {
                    return s.rect.adjusted(-2, -2, 2, 2).contains(at);
                }))
                continue;
            ++looked;
            const QColor a = shown.pixelColor(x, y), b = before.pixelColor(x, y);
            // The three channel differences are summed: 16 in each makes 48 and still passes as
            // noise, 17 in each makes 51 and counts.
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                48)
                ++changed;
        }
    // Up to 2 % of the sampled points may differ. With 1000 looked at, 20 changed pass (20 * 50 =
    // 1000) and 21 are a fault. A window wholly under its cards has no points to judge and passes.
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
    // `drawn` is in screen coordinates, like the surfaces. Touching is not covering: overlaps()
    // wants more than the slack in both width and height.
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
    // Both visitors return false for whatever they see, so the search runs through the whole tree
    // and the faults gather in `out`; returning true would stop at the first match.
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

} // namespace TextLayoutCheck

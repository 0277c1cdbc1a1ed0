#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// What the layout check reads off a set of windows: the texts they draw, the surfaces that hide
// what lies under them and the views that scroll, each placed on the screen, and how an item
// draws its value.
namespace TextLayoutCheck::Scene {

// Box edges may touch or meet by a rounding; less than this is no overlap or cut.
inline constexpr double slack = 1.5;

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
    double ink; // the share of its colour drawn: its opacity and its colour's alpha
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

// An item and a rectangle as a fault names them.
QString describe(const QQuickItem* item);
QString rect(const QRectF& r);
// Whether one box holds, or meets, another, within the slack.
bool contains(const QRectF& outer, const QRectF& inner);
bool overlaps(const QRectF& a, const QRectF& b);

// An eliding text narrower than its first character and the ellipsis shows nothing of itself;
// at no width at all Qt neither draws it nor calls it truncated.
bool elidedAway(const QQuickItem* item);

// The opacity an item is drawn at, its own and its ancestors'; 0 when it is hidden.
double shownOpacity(const QQuickItem* item);

// The first item from `from` down that is drawn and passes the test.
QQuickItem* shown(QQuickItem* from, const std::function<bool(QQuickItem*)>& test);

// What an item draws of a value: a figure's characters at rest, a text's whole text (marked
// when Qt elides or cuts it), else what the first figure or text inside it draws.
std::optional<QString> drawnValue(QQuickItem* item);

// What names a view that scrolls: its object name, else the first text it holds.
QString describeView(QQuickItem* view);

// What shows that a view scrolls on past one edge: an item named "scrollCue", a scroll bar whose
// handle is drawn, or a fade (a ramp) along that edge or the bottom one, beside or inside the
// view. `before`: the content runs on past the top edge (the left one, for a view that scrolls
// sideways), else past the bottom (the right).
bool hasCue(QQuickItem* view, bool wide, bool before);

// The texts, surfaces and scroll views the windows draw, bottom window first.
void collect(const std::vector<QQuickWindow*>& windows, std::vector<Text>& texts,
             std::vector<Surface>& surfaces, std::vector<Scroller>& scrollers);

} // namespace TextLayoutCheck::Scene

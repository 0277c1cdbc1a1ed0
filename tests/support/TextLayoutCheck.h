#pragma once

#include <QImage>
#include <QQuickWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// What a reader finds wrong with the texts a set of windows draws, each fault one line naming the
// text: two texts drawn over each other (unless an opaque surface painted between them hides the
// lower), a text covered by a card drawn above it, a text cut by a clipping item or by its own box
// without an ellipsis (or elided down to nothing of itself), a text outside its window or outside
// the card or row it sits in, a view that scrolls with nothing to show that more lies beyond its
// edge, a rolling figure whose drawn characters do not read as its value, and a figure or label
// that does not draw what its model holds. Windows are given bottom first; a text of a lower
// window under an upper window's card counts as covered.
//
// A surface is a filled rectangle or a painted item that says what it fills solid (a
// `paintedSurface()` method returning its rectangle); a card is an item that such a surface fills,
// and the card a text sits in is the nearest one around it. A card drawn over what it covers on
// purpose, as a list the user dropped open or a tip the pointer called up, carries the object
// name "overlay" (the card, or the window that holds it). A view that scrolls
// shows it with a visible item named "scrollCue", a drawn scroll bar or a fade at its bottom
// (or at its top, for what lies above).
namespace TextLayoutCheck {

// A value the view model holds for the item of this object name: the item (or the first figure
// or text inside it) draws exactly this, whole; a null value: the model holds none, and nothing
// of the item is drawn.
struct Expected {
    QString name;
    QString value;
};

QStringList faults(const std::vector<QQuickWindow*>& windows,
                   const std::vector<Expected>& expected = {});

// The faults of every frame of a transition, each named with the first frame that shows it:
// `frame` moves the views' clock on by one frame, `windows` lists what is shown then. While it
// moves, a clip may reveal a text and a figure may roll; everything else must read as at rest.
QStringList frames(const std::function<std::vector<QQuickWindow*>()>& windows,
                   const std::function<void()>& frame, int count,
                   const std::function<std::vector<Expected>()>& expected = {});

// The verdict on one state's faults, as a test reports it: none are allowed, unless the state
// waits for a mend that has not landed (`waitsFor` names it), where the check must still find
// one, so that it says when the wait is over and the mark is to go.
void expectReadsWhole(const QString& state, const QStringList& faults,
                      const QString& waitsFor = {});

// Where no compositing manager blends windows, what a window draws beyond its cards reaches the
// screen as it is (black where it meant to be clear): the screen over the window, outside its
// surfaces, against `under`, the screen there before the window showed. Needs a real display.
QStringList paintedBeyondCards(QQuickWindow* window, const QImage& under);

// A tool tip of the window lying over a text under `area`, which a tip may not hide: what it
// explains, or a notice the user has to read. Elsewhere a tip the pointer called up may lie over
// its neighbours.
QStringList tipFaults(QQuickWindow* window, QQuickItem* area);

// The binding loops QML reports while one lives (a view laying itself out in a circle, which
// the user finds on standard error), each a fault; take() hands over those since the last.
class BindingLoops {
public:
    BindingLoops();
    ~BindingLoops();
    BindingLoops(const BindingLoops&) = delete;
    BindingLoops& operator=(const BindingLoops&) = delete;
    QStringList take();
};

// A card of these windows over what another window draws there, that the check cannot read
// (a status item drawn by the desktop or by a raster window): `drawn` on the screen, `what`
// names it.
QStringList coveredBy(const std::vector<QQuickWindow*>& windows, const QRectF& drawn,
                      const QString& what);

// The characters a rolling figure draws, left to right: the ones shown whole (visible, at full
// opacity, at rest inside the figure).
QString drawnFigure(QQuickItem* figure);

// Where CORVANE_LAYOUT_PNG names a folder, a picture of each window of one state in it, to look
// at: "<state>.png", then "<state> 1.png" for the next window and so on.
void keepPictures(const std::vector<QQuickWindow*>& windows, const QString& state);

// Every rolling figure under `from`.
std::vector<QQuickItem*> figures(QQuickItem* from);
// Whether every rolling figure of the windows draws its value.
bool figuresAtRest(const std::vector<QQuickWindow*>& windows);

} // namespace TextLayoutCheck

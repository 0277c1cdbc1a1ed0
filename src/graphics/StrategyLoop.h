#pragma once

#include "graphics/RouteScene.h"
#include "graphics/Routing.h"

#include <QColor>
#include <QRectF>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// A strategy held on show: `strategy`'s words on the chip and cards. Its holder pins the
// schedule to `animation` while it shows it (RouteSchedule::setPinned).
struct RouteFocus {
    Q_GADGET
    QML_ANONYMOUS

public:
    int animation = 0;
    Routing::Strategy strategy;
    bool operator==(const RouteFocus&) const = default;
};
Q_DECLARE_METATYPE(RouteFocus)

// Where the strategy loop puts its chip and cards: the chip centred on strategyRect's middle and
// as tall as it, each card the size of destinationRect and centred on its middle. Their heights
// on the page are fixed (the chip at 110, the cards 24 above and below).
struct DiagramLayout {
    QRectF strategyRect;
    QRectF destinationRect;
    static DiagramLayout onboarding() { return {{355, 0, 230, 58}, {660, 0, 240, 36}}; }
    bool operator==(const DiagramLayout&) const = default;
};
Q_DECLARE_METATYPE(DiagramLayout)

// The part of the routing illustration the shader does not draw: the strategy chip with its
// words and the destination cards with their readings, as a function of clock time over the same
// scene. The view only lays out what frame() gives. Main thread only.
namespace StrategyLoop {

// The colours a text or line of the loop takes, by the onboarding kit's names.
enum class Ink { glassInk, faint, pelmYellow, problem, glassLine, glassLineStrong };

// Request n counts: its agent sends, or (sample traffic) nobody does at its departure.
bool routes(std::int64_t n, const RouteScene& scene);
// Request n's own agent sends at its departure.
bool sends(std::int64_t n, const RouteScene& scene);
// How strongly the chip (no destination) or a card glows at `now`: 1 as a request arrives,
// falling by e every 0.2 s.
double heat(double now, std::optional<int> destination, const RouteScene& scene);

struct Words {
    QString name, summary;
};

struct Chip {
    QPointF center;
    double width = 0, height = 0;
    double heat = 0;
    Words words;
    // While the chip turns, the previous strategy's words leave upwards and these come in.
    bool rolling = false;
    Words previous;
    double previousScale = 1, previousShift = 0; // anchored at its top edge
    double wordsScale = 1, wordsShift = 0;       // anchored at its bottom edge
};

struct Card {
    QPointF center;
    QSizeF size;
    QString model, detail;
    bool showDetail = false; // the live loop shows the detail beside the model
    QString right;           // the reading, or the detail when focused
    Ink rightInk = Ink::faint;
    double rightOpacity = 0.7;
    double modelOpacity = 0.45, detailOpacity = 0.7;
    bool canShrink = false;
    bool picked = false;
    double heatOpacity = 0; // of the yellow border
    Ink line = Ink::glassLine;
    double contentOpacity = 1; // the fallback's texts dip while its pair is swapped
    double opacity = 1, scale = 1, lift = 0;
};

struct Alternative {
    bool shown = false;
    QPointF center;
    QSizeF size;
    double opacity = 0, scale = 1;
};

struct Frame {
    Chip chip;
    Card cards[2];
    Alternative alternative;
};

Frame frame(const RouteScene& scene, const std::optional<RouteFocus>& focus,
            const DiagramLayout& layout, double now);

} // namespace StrategyLoop

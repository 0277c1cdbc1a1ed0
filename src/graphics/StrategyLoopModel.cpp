/*
 * Turns the frame computed from the scene, focus, layout and time into the values QML binds to.
 * Each setter stores its input, recomputes the whole frame through refresh() and only then emits
 * its own signal, so the chip, cards and glows are already current when a handler of that signal
 * runs. refresh() compares each part with the one held and signals those that differ.
 */
#include "graphics/StrategyLoopModel.h"

#include "ui/Colors.h"

// Fills the parts with the frame of the default scene at time 0, so the getters give real values
// before QML sets anything.
StrategyLoopModel::StrategyLoopModel(QObject* parent) : QObject(parent) {
    refresh();
}

QColor StrategyLoopModel::colour(StrategyLoop::Ink ink) {
    using StrategyLoop::Ink;
    switch (ink) {
    case Ink::glassInk:
        return Colors::glassInk();
    case Ink::faint:
        return Colors::faint();
    case Ink::pelmYellow:
        return Colors::pelmYellow();
    case Ink::problem:
        return Colors::problem();
    case Ink::glassLine:
        return Colors::glassLine();
    case Ink::glassLineStrong:
        return Colors::glassLineStrong();
    }
    return Colors::glassInk();
}

void StrategyLoopModel::setScene(const RouteScene& scene) {
    scene_ = scene;
    refresh();
    emit sceneChanged();
}

QVariant StrategyLoopModel::focus() const {
    return focus_ ? QVariant::fromValue(*focus_) : QVariant();
}

void StrategyLoopModel::setFocus(const QVariant& focus) {
    // An undefined QML value does not convert to a RouteFocus, so it clears the focus.
    if (focus.canConvert<RouteFocus>())
        focus_ = focus.value<RouteFocus>();
    else
        focus_.reset();
    refresh();
    emit focusChanged();
}

void StrategyLoopModel::setStrategyRect(const QRectF& rect) {
    layout_.strategyRect = rect;
    refresh();
    emit strategyRectChanged();
}

void StrategyLoopModel::setDestinationRect(const QRectF& rect) {
    layout_.destinationRect = rect;
    refresh();
    emit destinationRectChanged();
}

void StrategyLoopModel::setNow(double now) {
    now_ = now;
    refresh();
    emit nowChanged();
}

namespace {

// Sets `to` and says whether it changed.
template <typename T> bool change(T& to, const T& value) {
    if (to == value)
        return false;
    to = value;
    return true;
}

} // namespace

void StrategyLoopModel::refresh() {
    const StrategyLoop::Frame f = StrategyLoop::frame(scene_, focus_, layout_, now_);
    const auto& c = f.chip;
    // Filled by position: the order must follow LoopChip's fields, and two swapped doubles would
    // still compile.
    const LoopChip chip{c.center.x(),       c.center.y(),    c.width,         c.height,
                        c.words.name,       c.words.summary, c.rolling,       c.previous.name,
                        c.previous.summary, c.previousScale, c.previousShift, c.wordsScale,
                        c.wordsShift};
    LoopCard cards[2];
    for (int k = 0; k < 2; ++k) {
        const auto& d = f.cards[k];
        cards[k] = {d.center.x(),   d.center.y(),     d.size.width(), d.size.height(),
                    d.model,        d.detail,         d.showDetail,   colour(d.rightInk),
                    d.modelOpacity, d.detailOpacity,  d.canShrink,    d.picked,
                    colour(d.line), d.contentOpacity, d.opacity,      d.scale,
                    d.lift};
        // The ink gives the colour and the frame its opacity; with both in rightColor, a change of
        // opacity alone also marks the card as changed.
        cards[k].rightColor.setAlphaF(float(d.rightOpacity));
    }
    const auto& a = f.alternative;
    const LoopAlternative alternative{a.shown,
                                      a.center.x(),
                                      a.center.y(),
                                      a.size.width(),
                                      a.size.height(),
                                      a.opacity,
                                      a.scale,
                                      Routing::benchmarkAlternative,
                                      Routing::benchmarkAlternativeReading};
    // All three glows are stored here although heatChanged goes out last, so a handler of
    // chipChanged that reads chipHeat() already gets this frame's value.
    const bool heat = change(heat_, {c.heat, f.cards[0].heatOpacity, f.cards[1].heatOpacity});
    if (change(chip_, chip))
        emit chipChanged();
    if (change(cards_[0], cards[0]))
        emit upperChanged();
    if (change(cards_[1], cards[1]))
        emit lowerChanged();
    if (change(readings_[0], f.cards[0].right))
        emit upperReadingChanged();
    if (change(readings_[1], f.cards[1].right))
        emit lowerReadingChanged();
    if (change(alternative_, alternative))
        emit alternativeChanged();
    if (heat)
        emit heatChanged();
}

#pragma once

#include "menu/panel/HoverAim.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>
#include <functional>

// The hover-card timing of one panel row: the card shows 0.1 s after the row or the card is
// hovered and hides 0.12 s after neither is, unless the pointer is on its way to the card.
// Only the newest decision applies. One per row, owned by the row's view; main thread only.
class HarnessHover : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool highlighted READ highlighted WRITE setHighlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)
    Q_PROPERTY(bool cardHovered READ cardHovered WRITE setCardHovered NOTIFY cardHoveredChanged)

public:
    explicit HarnessHover(QObject* parent = nullptr) : QObject(parent) {}

    bool highlighted() const { return highlighted_; }
    bool showing() const { return showing_; }
    bool cardHovered() const { return cardHovered_; }
    int generation() const { return generation_; }

    // Each re-evaluates the card.
    void setHighlighted(bool on);
    void setCardHovered(bool on);
    void update();
    // The card went without the hover timing (its popover closed by itself).
    void hide() { setShowing(false); }

    // The pointer entered the row: it highlights when the cursor gate lets it, and asks to
    // claim the panel's hovered row (claimRequested) at once, or once a running aim has ended
    // elsewhere while the row is still highlighted.
    Q_INVOKABLE void rowEntered();
    Q_INVOKABLE void rowLeft();

    // A waiter that runs the action only when the pointer did not arrive at the card and this
    // row is still highlighted (nothing once the row is gone).
    HoverAim::Callback claim(std::function<void()> action);

signals:
    void highlightedChanged();
    void showingChanged();
    void cardHoveredChanged();
    // The row takes the panel's hover now (the row sets Companion's active hover to its key).
    void claimRequested();

private:
    void setShowing(bool on);

    bool highlighted_ = false;
    bool showing_ = false;
    bool cardHovered_ = false;
    int generation_ = 0;
};

#pragma once

#include <QRect>
#include <optional>
#include <vector>

// What the panel hangs from, worked out from what the status item reports (in global
// coordinates, y down): the strip window gives its own frame; a tray's notifier item gives only
// the point it was clicked at, and the bar is then the screen's reserved strip around that
// point; without either, the panel opens at the top right of the primary screen.
struct StatusAnchor {
    // The status item, whose middle the caret points at.
    QRect item;
    // The bar that holds it: the panel overlaps its inner edge by 2 points.
    QRect bar;
    // The bar is at the bottom of its screen: the panel rises from it, caret at the bottom.
    bool fromBottom = false;
    bool operator==(const StatusAnchor&) const = default;

    struct Screen {
        QRect geometry;
        QRect available;
    };
    // `screens` start with the primary one. A 1-by-1 rectangle at the origin is no anchor: hosts
    // send it when they do not know where their icon is.
    static StatusAnchor from(const std::optional<QRect>& reported,
                             const std::vector<Screen>& screens);
};

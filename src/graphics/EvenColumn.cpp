/*
 * Lays out the visible children in one centred column. Changes to a child's implicit size or
 * visibility, to the child list, to the item's own geometry or to the two properties only call
 * polish(), so several of them before a frame lead to one layout pass. updatePolish() then
 * measures the children, has place() work out their tops and moves them.
 */
#include "graphics/EvenColumn.h"

#include <algorithm>
#include <numeric>

EvenColumn::EvenColumn(QQuickItem* parent) : QQuickItem(parent) {
    setImplicitSize(940, 560);
}

void EvenColumn::setFigures(double figures) {
    if (figures == figures_)
        return;
    figures_ = figures;
    polish();
    emit layoutChanged();
}

void EvenColumn::setHasButton(bool hasButton) {
    if (hasButton == hasButton_)
        return;
    hasButton_ = hasButton;
    polish();
    emit layoutChanged();
}

// Three children 100 high in 500 points, with `figures` 1 and no button, share 200 free points
// among four gaps of 50: their tops are 50, 200 and 350. With `figures` 0 the third gap closes and
// the other three grow to 66.7.
std::vector<double> EvenColumn::place(const std::vector<double>& heights, double figures,
                                      bool hasButton, double top, double height) {
    std::vector<double> weights(heights.size(), 1.0);
    if (weights.size() > 2)
        weights[2] = figures;
    const double base = hasButton ? 0 : 1;
    const double total =
        heights.empty()
            ? (hasButton ? 0.0001 : 1)
            : std::max(0.0001, base + std::accumulate(weights.begin(), weights.end(), 0.0));
    const double used = std::accumulate(heights.begin(), heights.end(), 0.0);
    // Children taller than the column leave no free height: the gaps become zero and the stack
    // runs past the bottom.
    const double unit = std::max(height - used, 0.0) / total;
    std::vector<double> ys;
    double y = top;
    for (std::size_t k = 0; k < heights.size(); ++k) {
        ys.push_back(y + weights[k] * unit);
        y = ys.back() + heights[k];
    }
    return ys;
}

void EvenColumn::updatePolish() {
    QList<QQuickItem*> children;
    for (QQuickItem* child : childItems())
        if (child->isVisible())
            children.append(child);
    std::vector<double> heights;
    for (QQuickItem* child : children) {
        // The width is set before the implicit height is read, since a child such as wrapped text
        // can change its height with its width.
        child->setWidth(std::max(child->implicitWidth(), 0.0));
        heights.push_back(child->implicitHeight());
    }
    const std::vector<double> ys = place(heights, figures_, hasButton_, 0, height());
    for (qsizetype k = 0; k < children.size(); ++k) {
        QQuickItem* child = children[k];
        child->setHeight(heights[std::size_t(k)]);
        child->setPosition({(width() - child->width()) / 2, ys[std::size_t(k)]});
    }
}

void EvenColumn::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickItem::itemChange(change, data);
    if (change == ItemChildAddedChange) {
        QQuickItem* child = data.item;
        connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish);
        connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish);
    }
    if (change == ItemChildAddedChange || change == ItemChildRemovedChange)
        polish();
}

void EvenColumn::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    polish();
}

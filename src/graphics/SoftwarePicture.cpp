/*
 * Puts pictures into the scene graph as image nodes, either one for the whole item or a grid of
 * tiles under one root. Drawing is done in device pixels and node rectangles are set in the item's
 * own units. Each function takes back the node it returned before, reuses it where it can, and
 * deletes it and returns null when there is nothing to show.
 */
#include "graphics/SoftwarePicture.h"

#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTransformNode>
#include <algorithm>

namespace SoftwarePicture {

namespace {

// The item's size in device pixels.
QSize pixelsOf(const QQuickItem& item) {
    // The item must be in a window, as its pixel ratio is read here.
    return (item.size() * item.window()->effectiveDevicePixelRatio()).toSize();
}

} // namespace

QSGNode* node(QSGNode* old, QQuickItem& item, const std::function<QImage(QSize pixels)>& draw) {
    QQuickWindow* window = item.window();
    const QSize pixels = pixelsOf(item);
    const QImage picture = pixels.isEmpty() ? QImage() : draw(pixels);
    if (picture.isNull()) {
        delete old;
        return nullptr;
    }
    // The cast is unchecked: `old` must be null or come from this function, not from tiled().
    auto* image = static_cast<QSGImageNode*>(old);
    if (!image)
        image = window->createImageNode();
    image->setTexture(window->createTextureFromImage(picture));
    // The node then deletes its texture when a new one is set or the node goes.
    image->setOwnsTexture(true);
    image->setRect(item.boundingRect());
    return image;
}

// Rounds up both ways, so a partial tile counts: 300 pixels in tiles of 128 take 3 columns. `tile`
// must be above 0.
int tileCount(QSize pixels, int tile) {
    return ((pixels.width() + tile - 1) / tile) * ((pixels.height() + tile - 1) / tile);
}

QRect tileRect(QSize pixels, int tile, int index) {
    const int columns = (pixels.width() + tile - 1) / tile;
    // Tiles run row by row and are cut at the picture's edge: at width 300, tile 2 of 128 starts
    // at 256 and is 44 wide.
    return QRect((index % columns) * tile, (index / columns) * tile, tile, tile) &
           QRect(QPoint(0, 0), pixels);
}

QSGNode* tiled(QSGNode* old, QQuickItem& item, const std::function<Tiles(QSize pixels)>& draw) {
    const QSize pixels = pixelsOf(item);
    if (pixels.isEmpty()) {
        delete old;
        return nullptr;
    }
    const Tiles tiles = draw(pixels);
    QQuickWindow* window = item.window();
    const QImage& image = tiles.image;
    const int count = tileCount(image.size(), tiles.tile);
    // A transform node, whose state the software renderer keeps: a tile put in later takes its
    // place in the window from its parent, where a plain node would leave it at the window's
    // origin.
    QSGNode* root = old ? old : new QSGTransformNode;
    // A different tile count, as on first use, rebuilds the grid and fills every tile. Otherwise
    // only the indices in `changed` are refreshed, so they must name each tile whose pixels
    // differ.
    const bool all = root->childCount() != count;
    if (all) {
        while (QSGNode* child = root->firstChild()) {
            root->removeChildNode(child);
            delete child;
        }
        // A plain node stands for a blank tile. Child i is always tile i, which the lookup by
        // index relies on.
        for (int i = 0; i < count; ++i) {
            auto* empty = new QSGNode;
            empty->setFlag(QSGNode::OwnedByParent);
            root->appendChildNode(empty);
        }
    }
    const qreal ratio = window->effectiveDevicePixelRatio();
    const auto hand = [&](int index) {
        QSGNode* was = root->childAtIndex(index);
        const QRect area = tileRect(image.size(), tiles.tile, index);
        const QImage part = image.copy(area);
        // Blank means each 32-bit pixel is 0; the scan ends after the first row that holds another
        // value.
        bool blank = true;
        for (int row = 0; row < part.height() && blank; ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(row));
            blank = std::all_of(line, line + part.width(), [](QRgb p) { return p == 0; });
        }
        QSGNode* now = was;
        if (blank && was->type() != QSGNode::BasicNodeType)
            now = new QSGNode;
        if (!blank) {
            // The node type tells a blank tile from a drawn one, whose image node is kept and
            // given the new texture.
            auto* picture = was->type() == QSGNode::BasicNodeType ? window->createImageNode()
                                                                  : static_cast<QSGImageNode*>(was);
            picture->setTexture(window->createTextureFromImage(part));
            picture->setOwnsTexture(true);
            // At ratio 2, a tile starting at pixel 128 is placed at 64.
            picture->setRect(QRectF(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio));
            now = picture;
        }
        if (now != was) {
            now->setFlag(QSGNode::OwnedByParent);
            // Inserting before removing gives the new node the old one's index and leaves the
            // other tiles at theirs. The removed node no longer has a parent to free it, so it is
            // deleted here.
            root->insertChildNodeBefore(now, was);
            root->removeChildNode(was);
            delete was;
        }
    };
    if (all)
        for (int i = 0; i < count; ++i)
            hand(i);
    else
        for (int index : tiles.changed)
            hand(index);
    return root;
}

} // namespace SoftwarePicture

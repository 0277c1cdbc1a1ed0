#pragma once

#include <QImage>
#include <QQuickItem>
#include <QSGNode>
#include <functional>
#include <vector>

// The scene-graph node of an item drawn on the CPU (under the software renderer): the picture
// that `draw` makes at the item's size in device pixels, or no node while that size is empty or
// `draw` has nothing to show.
namespace SoftwarePicture {

QSGNode* node(QSGNode* old, QQuickItem& item, const std::function<QImage(QSize pixels)>& draw);

// A picture cut in square tiles of `tile` device pixels, one image node each but for the
// transparent ones, so that the renderer draws again only the tiles handed over: `changed`, by
// index in rows from the top left, or all of them when their count changed.
struct Tiles {
    const QImage& image;
    int tile;
    std::vector<int> changed;
};
// The tiles that `draw` fills at the item's size in device pixels, or no node while that size
// is empty.
QSGNode* tiled(QSGNode* old, QQuickItem& item, const std::function<Tiles(QSize pixels)>& draw);
int tileCount(QSize pixels, int tile);
QRect tileRect(QSize pixels, int tile, int index);

} // namespace SoftwarePicture

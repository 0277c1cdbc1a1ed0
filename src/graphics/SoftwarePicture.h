#pragma once

#include <QImage>
#include <QQuickItem>
#include <QSGNode>
#include <functional>

// The scene-graph node of an item drawn on the CPU (under the software renderer): the picture
// that `draw` makes at the item's size in device pixels, or no node while that size is empty or
// `draw` has nothing to show.
namespace SoftwarePicture {

QSGNode* node(QSGNode* old, QQuickItem& item, const std::function<QImage(QSize pixels)>& draw);

} // namespace SoftwarePicture

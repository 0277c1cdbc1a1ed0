#pragma once

#include <QImage>
#include <QString>

// The end of a preview mode's --snapshot: the picture written as PNG and the app ended with 0,
// or 1 with a line on standard error when there is no picture or it cannot be written.
namespace PreviewSnapshot {

void finish(const QImage& picture, const QString& path);

} // namespace PreviewSnapshot

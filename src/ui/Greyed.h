#pragma once

#include <QImage>

// A picture in grey by luminance, each pixel keeping its transparency.
QImage greyed(const QImage& picture);

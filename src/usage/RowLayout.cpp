#include "usage/RowLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Sizes are in points, which the views draw one to a pixel (their fonts take pixel sizes).
double fontWidth(const QString& text, double size, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    const QScreen* screen = QGuiApplication::primaryScreen();
    font.setPointSizeF(size * 72.0 / (screen ? screen->logicalDotsPerInchY() : 96.0));
    font.setWeight(weight);
    return QFontMetricsF(font).horizontalAdvance(text);
}

std::mutex measurerLock;
RowLayout::TextMeasurer current;

} // namespace

namespace RowLayout {

double wholePoints(double width) {
    return std::ceil(width);
}

double measured(const QString& text, double size, QFont::Weight weight) {
    if (text.isEmpty())
        return 0;
    TextMeasurer measurer;
    {
        std::lock_guard guard(measurerLock);
        measurer = current;
    }
    return wholePoints(measurer ? measurer(text, size, weight) : fontWidth(text, size, weight));
}

double pillWidth(const QString& text, const QString& beside) {
    const double wanted = measured(text, 10, QFont::Normal) + 2;
    const double available = 211 - measured(beside, 12, QFont::Medium) - 13;
    return available >= 0 ? std::min({wanted, 190.0, available}) : 0;
}

TextMeasurer setTextMeasurer(TextMeasurer measurer) {
    std::lock_guard guard(measurerLock);
    std::swap(current, measurer);
    return measurer;
}

} // namespace RowLayout

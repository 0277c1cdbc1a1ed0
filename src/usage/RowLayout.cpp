#include "usage/RowLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <cmath>
#include <mutex>

namespace {

double fontWidth(const QString& text, double size, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(size);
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

TextMeasurer setTextMeasurer(TextMeasurer measurer) {
    std::lock_guard guard(measurerLock);
    std::swap(current, measurer);
    return measurer;
}

} // namespace RowLayout

#include "ui/SoftShadow.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace {

// Three box blurs of the alpha channel come close to a Gaussian.
void blurAlpha(QImage& image, int radius) {
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int n = horizontal ? w : h;
        const int lines = horizontal ? h : w;
        for (int l = 0; l < lines; ++l) {
            auto px = [&](int i) -> uchar& {
                const int x = horizontal ? i : l;
                const int y = horizontal ? l : i;
                return image.scanLine(y)[x * 4 + 3];
            };
            for (int i = 0; i < n; ++i)
                line[i] = px(i);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += line[std::clamp(i, 0, n - 1)];
            for (int i = 0; i < n; ++i) {
                px(i) = uchar(sum / (2 * radius + 1));
                sum += line[std::min(i + radius + 1, n - 1)] - line[std::max(i - radius, 0)];
            }
        }
    };
    for (int k = 0; k < 3; ++k) {
        pass(true);
        pass(false);
    }
}

struct Key {
    int radius, blur;
    QRgb color;
    bool operator==(const Key&) const = default;
};
size_t qHash(const Key& k, size_t seed = 0) {
    return ::qHash(k.radius * 1000003 + k.blur * 131 + int(k.color), seed);
}

// A blurred rounded square: corners of radius + 1 pixels and the blur's padding around them,
// with a 2-pixel middle that stretches.
const QImage& nine(int radius, int blur, const QColor& color) {
    static QHash<Key, QImage> cache;
    const Key key{radius, blur, color.rgba()};
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    const int pad = 2 * blur;
    const int core = 2 * radius + 4;
    const int size = core + 2 * pad;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // A mask: only its alpha counts, the colour comes after the blur.
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(pad, pad, core, core), radius, radius);
    }
    // Three passes of this radius make a Gaussian of sigma blur / 2.
    blurAlpha(image, std::max(1, blur / 2));
    // Colour the blurred mask.
    for (int y = 0; y < size; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size; ++x)
            row[x] = qRgba(color.red(), color.green(), color.blue(),
                           int(qAlpha(row[x]) * color.alphaF() + 0.5));
    }
    return *cache.insert(key, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace

namespace SoftShadow {

void paint(QPainter& painter, const QRectF& rect, double radius, double blur, const QColor& color,
           const QPointF& offset) {
    const int r = int(std::lround(radius));
    const int b = int(std::lround(blur));
    const QImage& image = nine(r, b, color);
    const double pad = 2 * b;
    const double corner = pad + r + 1; // the slice that holds a whole corner
    const double size = image.width();
    const QRectF outer = rect.translated(offset).adjusted(-pad, -pad, pad, pad);
    const double xs[] = {outer.left(), outer.left() + corner, outer.right() - corner,
                         outer.right()};
    const double ys[] = {outer.top(), outer.top() + corner, outer.bottom() - corner,
                         outer.bottom()};
    const double us[] = {0, corner, size - corner, size};
    if (xs[2] < xs[1] || ys[2] < ys[1])
        return; // smaller than its corners: nothing sensible to draw
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            painter.drawImage(QRectF(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]), image,
                              QRectF(us[i], us[j], us[i + 1] - us[i], us[j + 1] - us[j]));
}

} // namespace SoftShadow

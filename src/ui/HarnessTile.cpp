/*
 * Paints a square tile: a rounded background in the id's colour, then a logo or a letter over it.
 * The setters share one helper that signals and schedules a repaint only when a value really
 * changes. Drawing turns the id into a lookup key, the key into a resource name and that into a
 * cached image, which the choice of colour consults as well. A grey tile takes the same drawing
 * path, but into an off-screen image first.
 */
#include "ui/HarnessTile.h"

#include "ui/Colors.h"
#include "ui/Greyed.h"
#include "ui/Typeface.h"
#include "usage/AISpend.h"

#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRegularExpression>
#include <cmath>

namespace {

// Doubles are compared exactly too, so a binding that writes the same value again costs neither a
// signal nor a repaint.
template <typename Value> void assign(Value& field, const Value& value, HarnessTile& tile) {
    if (field == value)
        return;
    field = value;
    emit tile.styleChanged();
    tile.update();
}

} // namespace

HarnessTile::HarnessTile(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(size_, size_);
}

void HarnessTile::setHarness(const QString& id) {
    assign(harness_, id, *this);
}

void HarnessTile::setName(const QString& name) {
    assign(name_, name, *this);
}

void HarnessTile::setSize(double size) {
    assign(size_, size, *this);
    setImplicitSize(size_, size_);
}

void HarnessTile::setInset(bool inset) {
    assign(inset_, inset, *this);
}

void HarnessTile::setGlyphInset(double inset) {
    assign(glyphInset_, inset, *this);
}

void HarnessTile::setGlyphOpacity(double opacity) {
    assign(glyphOpacity_, opacity, *this);
}

void HarnessTile::setGrey(bool grey) {
    assign(grey_, grey, *this);
}

QString HarnessTile::lookupKey(const QString& id) {
    if (id == QLatin1String("vistrel") || id == QLatin1String("vistrel-legacy"))
        return QStringLiteral("vistrel");
    return id;
}

std::optional<QString> HarnessTile::resourceName(const QString& key) {
    if (key == QLatin1String("claude-code") || key == QLatin1String("desktop"))
        return QStringLiteral("claude");
    // Ids come from the CLI and the spend service: only a plain name may pick a file.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9][a-z0-9_-]{0,63}$"));
    // A key with a slash or a dot in it, such as "../x", fails the match and gets no file, so its
    // tile falls back to the letter.
    if (!plain.match(key).hasMatch())
        return std::nullopt;
    return key;
}

bool HarnessTile::isAppIcon(const QString& key) {
    return AISpend::FirstParties::fromRawValue(key).has_value();
}

QColor HarnessTile::tileColor(const QString& id) {
    // A full app icon covers its tile; without one its letter needs the colour like any other.
    const QString key = lookupKey(id);
    if (isAppIcon(key) && logo(key))
        return Qt::transparent;
    // From here on the id itself is compared, not its lookup key; an id not listed gets the shared
    // agent colour.
    if (id == QLatin1String("codex") || id == QLatin1String("openai"))
        return Colors::codexTile();
    if (id == QLatin1String("claude-code") || id == QLatin1String("desktop"))
        return Colors::claudeTile();
    if (id == QLatin1String("cursor"))
        return Colors::cursorTile();
    if (id == QLatin1String("pi"))
        return Colors::piTile();
    if (id == QLatin1String("opencode"))
        return Colors::openCodeTile();
    if (id == QLatin1String("hermes"))
        return Colors::hermesTile();
    return Colors::agentTile();
}

// App icons fill the tile whatever the inset settings say. The result is unscaled: draw()
// multiplies it by its own scale.
double HarnessTile::logoInset(const QString& key, bool inset, double glyphInset) {
    if (isAppIcon(key) || !inset)
        return 0;
    return glyphInset;
}

// The pointer leads into the cache, so use it before the next call: inserting another key may
// rehash the table and move the images.
const QImage* HarnessTile::logo(const QString& key) {
    static QHash<QString, std::optional<QImage>> cache;
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return found->has_value() ? &**found : nullptr;
    std::optional<QImage> image;
    if (const auto resource = resourceName(key)) {
        QImageReader reader(QStringLiteral(":/logos/") + *resource + QStringLiteral(".png"));
        const QSize full = reader.size();
        // Larger pictures are shrunk while being read: 1024 x 512 becomes 256 x 128, and one
        // within 256 pixels keeps its size.
        if (full.isValid() && std::max(full.width(), full.height()) > 256)
            reader.setScaledSize(full.scaled(256, 256, Qt::KeepAspectRatio));
        QImage read = reader.read();
        if (!read.isNull())
            image = std::move(read);
    }
    const auto stored = cache.insert(key, std::move(image));
    return stored->has_value() ? &**stored : nullptr;
}

void HarnessTile::paint(QPainter* painter) {
    if (!grey_) {
        draw(painter);
        return;
    }
    // Drawn off screen at the device's pixel ratio, then greyed as a whole.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    QImage picture(QSize(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    // With the ratio set on the picture, draw() goes on working in item coordinates: at 1.5 a
    // 36-point item fills 54 pixels.
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter offscreen(&picture);
    draw(&offscreen);
    offscreen.end();
    painter->drawImage(QPointF(0, 0), greyed(picture));
}

void HarnessTile::draw(QPainter* painter) {
    const double side = size_;
    // At size 72 the scale is 2 and the corner radius 18.
    const double scale = side / 36;
    const QRectF tile((width() - side) / 2, (height() - side) / 2, side, side);
    const double radius = 9 * scale;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tileColor(harness_));
    painter->drawRoundedRect(tile, radius, radius);

    // Set only after the background is drawn, so it fades the logo or letter and not the tile.
    painter->setOpacity(glyphOpacity_);
    const QString key = lookupKey(harness_);
    if (const QImage* image = logo(key)) {
        const double pad = logoInset(key, inset_, glyphInset_) * scale;
        const QRectF box = tile.adjusted(pad, pad, -pad, -pad);
        // With the default size and inset the box is 20 points wide, so a 256 x 128 logo is drawn
        // 20 x 10, centred.
        QSizeF fitted = QSizeF(image->size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2),
                            fitted);
        // The clip follows the picture's own rectangle, which gives a square app icon the same
        // rounded corners as the tile.
        QPainterPath clip;
        clip.addRoundedRect(target, radius, radius);
        painter->setClipPath(clip);
        painter->drawImage(target, *image);
        return;
    }
    painter->setFont(Typeface::font(int(std::lround(18 * scale)), QFont::DemiBold));
    painter->setPen(Colors::text());
    // The first character as it stands, a surrogate pair kept whole.
    const int length = !name_.isEmpty() && name_.at(0).isHighSurrogate() ? 2 : 1;
    // An empty name gives an empty string here, leaving just the coloured tile.
    painter->drawText(tile, Qt::AlignCenter, name_.left(length));
}

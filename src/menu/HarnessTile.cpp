/*
 * Paints a rounded square in a colour chosen by id, with the first character of the name over it.
 * The setters store a value, announce it and ask for a repaint, because the painted picture is
 * kept until update() is called.
 */
#include "menu/HarnessTile.h"

#include <QPainter>

HarnessTile::HarnessTile(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setImplicitSize(size_, size_);
}

QColor HarnessTile::tileColor(const QString& id) {
    // The hosted agent service's deployments share the current one's tile.
    if (id == QLatin1String("vistrel") || id == QLatin1String("vistrel-legacy") ||
        id == QLatin1String("lumeth"))
        return Qt::transparent;
    if (id == QLatin1String("codex") || id == QLatin1String("openai"))
        return QColor(0x60, 0x61, 0xf8);
    if (id == QLatin1String("claude-code") || id == QLatin1String("desktop"))
        return QColor(0xd9, 0x77, 0x57);
    if (id == QLatin1String("cursor"))
        return QColor::fromRgbF(0.18f, 0.18f, 0.18f);
    if (id == QLatin1String("pi"))
        return QColor::fromRgbF(0.38f, 0.31f, 0.55f);
    if (id == QLatin1String("opencode"))
        return QColor::fromRgbF(0.26f, 0.37f, 0.53f);
    if (id == QLatin1String("hermes"))
        return QColor::fromRgbF(0.56f, 0.43f, 0.20f);
    // Ids not listed above end here, as does a listed one in other letter case, such as "Codex".
    return QColor::fromRgbF(0.40f, 0.37f, 0.31f);
}

void HarnessTile::setHarness(const QString& id) {
    id_ = id;
    emit tileChanged();
    update();
}

void HarnessTile::setName(const QString& name) {
    name_ = name;
    emit tileChanged();
    update();
}

void HarnessTile::setSize(double size) {
    size_ = size;
    // Keeps the layout in step: an item without an explicit width or height takes its size from
    // here.
    setImplicitSize(size, size);
    emit tileChanged();
    update();
}

void HarnessTile::setGlyphOpacity(double opacity) {
    glyphOpacity_ = opacity;
    emit tileChanged();
    update();
}

void HarnessTile::paint(QPainter* painter) {
    // Lengths are given for a 36 unit tile and scaled: at size 72 the factor is 2, the corner
    // radius 18 and the letter 36 pixels high.
    const double s = size_ / 36;
    const QRectF tile((width() - size_) / 2, (height() - size_) / 2, size_, size_);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tileColor(id_));
    painter->drawRoundedRect(tile, 9 * s, 9 * s);
    QFont font(QStringLiteral("Inter"));
    // A font's pixel size must be above zero, and a very small tile would round to 0.
    font.setPixelSize(std::max(1, int(std::lround(18 * s))));
    font.setWeight(QFont::DemiBold);
    painter->setFont(font);
    // Set after the square is drawn, so that only the letter fades.
    painter->setOpacity(glyphOpacity_);
    painter->setPen(Qt::white);
    painter->drawText(tile, Qt::AlignCenter, name_.left(1));
}

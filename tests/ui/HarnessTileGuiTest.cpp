#include "ui/HarnessTile.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QImage paint(const QString& id, const QString& name, double side, double glyphOpacity = 1) {
    HarnessTile tile;
    tile.setHarness(id);
    tile.setName(name);
    tile.setSize(side);
    tile.setGlyphOpacity(glyphOpacity);
    tile.setWidth(side);
    tile.setHeight(side);
    const int pixels = int(side);
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    tile.paint(&painter);
    return image;
}

// The brightest pixel of the letter (the tile's colour everywhere else).
int brightest(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = std::max(most, qGray(image.pixel(x, y)));
    return most;
}

} // namespace

TEST(HarnessTile, ColourByIdFirstMatchWins) {
    const struct {
        const char* id;
        QColor colour;
    } cases[] = {
        {"codex", QColor(0x60, 0x61, 0xf8)},
        {"openai", QColor(0x60, 0x61, 0xf8)},
        {"claude-code", QColor(0xd9, 0x77, 0x57)},
        {"desktop", QColor(0xd9, 0x77, 0x57)},
        {"cursor", QColor::fromRgbF(0.18f, 0.18f, 0.18f)},
        {"pi", QColor::fromRgbF(0.38f, 0.31f, 0.55f)},
        {"opencode", QColor::fromRgbF(0.26f, 0.37f, 0.53f)},
        {"hermes", QColor::fromRgbF(0.56f, 0.43f, 0.20f)},
        {"Codex", QColor::fromRgbF(0.40f, 0.37f, 0.31f)},
        {"foo", QColor::fromRgbF(0.40f, 0.37f, 0.31f)},
        // No full app icon ships: those ids take the table's colour too, never none.
        {"vistrel", QColor::fromRgbF(0.40f, 0.37f, 0.31f)},
        {"vistrel-legacy", QColor::fromRgbF(0.40f, 0.37f, 0.31f)},
        {"lumeth", QColor::fromRgbF(0.40f, 0.37f, 0.31f)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HarnessTile::tileColor(c.id), c.colour) << c.id;
}

TEST(HarnessTile, LogoKeysResourcesAndInsets) {
    EXPECT_EQ(HarnessTile::lookupKey("vistrel-legacy"), "vistrel");
    EXPECT_EQ(HarnessTile::lookupKey("claude-code"), "claude-code");
    EXPECT_EQ(HarnessTile::resourceName("claude-code"), "claude");
    EXPECT_EQ(HarnessTile::resourceName("desktop"), "claude");
    EXPECT_EQ(HarnessTile::resourceName("opencode"), "opencode");
    // An id that could name a file outside the logos gets the letter.
    for (const char* unsafe : {"../../x", "a/b", "..", "", "UPPER", "x.png", "a\\b"})
        EXPECT_EQ(HarnessTile::resourceName(unsafe), std::nullopt) << unsafe;
    EXPECT_EQ(HarnessTile::logo("../../x"), nullptr);

    EXPECT_EQ(HarnessTile::logoInset("codex", true, 8), 8);
    EXPECT_EQ(HarnessTile::logoInset("codex", false, 8), 0);
    EXPECT_EQ(HarnessTile::logoInset("vistrel", true, 8), 0);
    EXPECT_EQ(HarnessTile::logoInset("lumeth", true, 8), 0);
}

TEST(HarnessTile, LetterOnColourScalesAndFades) {
    // No logo ships for this id: its letter, white, on the fallback colour.
    const QImage tile = paint("foo", "Foo", 36);
    EXPECT_EQ(tile.pixel(18, 2), QColor::fromRgbF(0.40f, 0.37f, 0.31f).rgb());
    EXPECT_GT(brightest(tile), 240);
    // The corners are round: radius 9 at 36, 4.5 at 18.
    EXPECT_EQ(qAlpha(tile.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(tile.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(tile.pixel(4, 4)), 255);
    const QImage small = paint("foo", "Foo", 18);
    EXPECT_EQ(qAlpha(small.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(small.pixel(2, 2)), 255);

    // A faded glyph leaves the colour beneath as it is.
    const QImage faded = paint("foo", "Foo", 36, 0.4);
    EXPECT_EQ(faded.pixel(18, 2), tile.pixel(18, 2));
    EXPECT_LT(brightest(faded), 200);

    // An empty name: only the coloured square.
    EXPECT_LT(brightest(paint("pi", "", 36)), 160);
}

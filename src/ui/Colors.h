#pragma once

#include <QColor>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The views' palette (sRGB), named by role: C++ reads Colors::role(), QML the `Colors`
// singleton of Corvane.UI (QtQuick's own Palette type would shadow one called Palette).
// Translucent colours are one of these at an opacity: wash(), shade() or alpha().
class Colors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The panel and the views around it.
    // Text and glyphs on the dark surfaces; washed over them in fills and lines.
    Q_PROPERTY(QColor text READ text CONSTANT)
    static QColor text() { return QColor(Qt::white); }
    // Secondary text of the rows and cards.
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
    static QColor mutedText() { return QColor::fromRgbF(0.64f, 0.64f, 0.64f); }
    // The product accent.
    Q_PROPERTY(QColor corvaneAccent READ corvaneAccent CONSTANT)
    static QColor corvaneAccent() { return QColor(228, 242, 34); }
    // Text and glyphs on the accent and on light buttons; the setup window's ground.
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    static QColor ink() { return QColor(Qt::black); }
    // Nothing: a rectangle drawn only for its border.
    Q_PROPERTY(QColor transparent READ transparent CONSTANT)
    static QColor transparent() { return QColor(Qt::transparent); }
    // The solid surface of the panel and its cards.
    Q_PROPERTY(QColor menuBackground READ menuBackground CONSTANT)
    static QColor menuBackground() { return QColor(32, 31, 30); }
    // Menus that open over a card (the sort menu, the range picker's).
    Q_PROPERTY(QColor menuRaised READ menuRaised CONSTANT)
    static QColor menuRaised() { return QColor(48, 47, 46); }
    // The plate of a tool tip.
    Q_PROPERTY(QColor helpTagBackground READ helpTagBackground CONSTANT)
    static QColor helpTagBackground() { return QColor(0x2b, 0x2a, 0x29); }
    // The card of the donut's folded Other slice.
    Q_PROPERTY(QColor otherCardBackground READ otherCardBackground CONSTANT)
    static QColor otherCardBackground() { return QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.97f); }
    // Errors and problems said in a row or a field.
    Q_PROPERTY(QColor problem READ problem CONSTANT)
    static QColor problem() { return QColor::fromRgbF(1.0f, 0.55f, 0.48f); }
    // Spend-limit text that is over the limit.
    Q_PROPERTY(QColor budgetWarning READ budgetWarning CONSTANT)
    static QColor budgetWarning() { return QColor::fromRgbF(1.0f, 0.62f, 0.27f); }
    // The budget line's figures in a day's card.
    Q_PROPERTY(QColor budgetGrey READ budgetGrey CONSTANT)
    static QColor budgetGrey() { return QColor(0x9c, 0x9c, 0x9c); }
    // The track behind the usage donut.
    Q_PROPERTY(QColor historyTrack READ historyTrack CONSTANT)
    static QColor historyTrack() { return QColor(50, 48, 47); }
    // A key's name on its keycap.
    Q_PROPERTY(QColor keycapText READ keycapText CONSTANT)
    static QColor keycapText() { return QColor::fromRgbF(0.78f, 0.78f, 0.78f); }

    // The command bar: its text from the brightest to the faintest, and its surfaces.
    // The field, chips and the answer's text.
    Q_PROPERTY(QColor barText READ barText CONSTANT)
    static QColor barText() { return QColor::fromRgbF(0.97f, 0.97f, 0.97f); }
    // Titles of the rows and cards.
    Q_PROPERTY(QColor barTitle READ barTitle CONSTANT)
    static QColor barTitle() { return QColor::fromRgbF(0.95f, 0.95f, 0.95f); }
    // A session preview's summary.
    Q_PROPERTY(QColor barSummary READ barSummary CONSTANT)
    static QColor barSummary() { return QColor::fromRgbF(0.93f, 0.93f, 0.93f); }
    // Headings, a chat's opening line, a person's initials.
    Q_PROPERTY(QColor barHeading READ barHeading CONSTANT)
    static QColor barHeading() { return QColor::fromRgbF(0.92f, 0.92f, 0.92f); }
    // The empty state's headline and the hints' keys.
    Q_PROPERTY(QColor barEmphasis READ barEmphasis CONSTANT)
    static QColor barEmphasis() { return QColor::fromRgbF(0.9f, 0.9f, 0.9f); }
    // The Deep Search mark.
    Q_PROPERTY(QColor barMark READ barMark CONSTANT)
    static QColor barMark() { return QColor::fromRgbF(0.85f, 0.85f, 0.85f); }
    // The field's leading glyph.
    Q_PROPERTY(QColor barGlyph READ barGlyph CONSTANT)
    static QColor barGlyph() { return QColor::fromRgbF(0.82f, 0.82f, 0.82f); }
    // Secondary text: ages, agents, explanations.
    Q_PROPERTY(QColor barSecondary READ barSecondary CONSTANT)
    static QColor barSecondary() { return QColor::fromRgbF(0.74f, 0.74f, 0.74f); }
    // The faintest text: counts, notes, placeholders.
    Q_PROPERTY(QColor barTertiary READ barTertiary CONSTANT)
    static QColor barTertiary() { return QColor::fromRgbF(0.62f, 0.62f, 0.62f); }
    // The session preview's pane.
    Q_PROPERTY(QColor barSurface READ barSurface CONSTANT)
    static QColor barSurface() { return QColor::fromRgbF(0.125f, 0.12f, 0.118f); }
    // A chat's details card.
    Q_PROPERTY(QColor barCard READ barCard CONSTANT)
    static QColor barCard() { return QColor::fromRgbF(0.13f, 0.13f, 0.15f); }
    // Running sessions and a sent chat.
    Q_PROPERTY(QColor success READ success CONSTANT)
    static QColor success() { return QColor::fromRgbF(0.36f, 0.85f, 0.56f); }
    // A chat that is not private, and one not sent yet.
    Q_PROPERTY(QColor caution READ caution CONSTANT)
    static QColor caution() { return QColor::fromRgbF(1.0f, 0.62f, 0.04f); }
    // A Deep Search answer that failed.
    Q_PROPERTY(QColor failure READ failure CONSTANT)
    static QColor failure() { return QColor(255, 165, 0); }
    // The preview pictures' dark window behind the bar.
    Q_PROPERTY(QColor backdropDark READ backdropDark CONSTANT)
    static QColor backdropDark() { return QColor::fromRgbF(0.13f, 0.13f, 0.13f); }
    // The preview pictures' gradient behind the bar.
    Q_PROPERTY(QColor backdropOrange READ backdropOrange CONSTANT)
    static QColor backdropOrange() { return QColor::fromRgbF(0.95f, 0.55f, 0.2f); }
    Q_PROPERTY(QColor backdropBlue READ backdropBlue CONSTANT)
    static QColor backdropBlue() { return QColor::fromRgbF(0.2f, 0.45f, 0.95f); }

    // The dark windows: onboarding, search setup, workload editor.
    // Their ground, and the ring around a tile's badge.
    Q_PROPERTY(QColor windowBlack READ windowBlack CONSTANT)
    static QColor windowBlack() { return QColor(Qt::black); }
    // The main button and a focused field's frame.
    Q_PROPERTY(QColor glassInk READ glassInk CONSTANT)
    static QColor glassInk() { return QColor(245, 245, 245); }
    // The heading.
    Q_PROPERTY(QColor headingInk READ headingInk CONSTANT)
    static QColor headingInk() { return QColor(210, 206, 203); }
    // The explanation under the heading.
    Q_PROPERTY(QColor hushed READ hushed CONSTANT)
    static QColor hushed() { return QColor(163, 157, 153); }
    // Notes and placeholders.
    Q_PROPERTY(QColor faint READ faint CONSTANT)
    static QColor faint() { return QColor(115, 115, 115); }
    // A saved key's field.
    Q_PROPERTY(QColor glassRaised READ glassRaised CONSTANT)
    static QColor glassRaised() { return QColor(17, 17, 17); }
    // The secondary button.
    Q_PROPERTY(QColor glassButtonFill READ glassButtonFill CONSTANT)
    static QColor glassButtonFill() { return QColor(26, 26, 26); }
    // Field frames.
    Q_PROPERTY(QColor glassLineStrong READ glassLineStrong CONSTANT)
    static QColor glassLineStrong() { return QColor(36, 36, 36); }
    // The brand accent: the current step, a saved key's check, selected tiles.
    Q_PROPERTY(QColor pelmYellow READ pelmYellow CONSTANT)
    static QColor pelmYellow() { return QColor(222, 239, 30); }
    // Muted text of the pages (a shade apart from the panel's mutedText).
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    static QColor muted() { return QColor(163, 163, 163); }
    // Headings on translucent surfaces.
    Q_PROPERTY(QColor glassHeading READ glassHeading CONSTANT)
    static QColor glassHeading() { return QColor(214, 211, 209); }
    // The hover fill of provider buttons.
    Q_PROPERTY(QColor glassHover READ glassHover CONSTANT)
    static QColor glassHover() { return QColor(31, 31, 31); }
    // The lines of the routing illustration.
    Q_PROPERTY(QColor glassLine READ glassLine CONSTANT)
    static QColor glassLine() { return QColor(26, 26, 26); }
    // A release-channel badge: its top and bottom, and when dimmed its fill and text.
    Q_PROPERTY(QColor badgeTop READ badgeTop CONSTANT)
    static QColor badgeTop() { return QColor::fromRgbF(0.27f, 0.27f, 0.27f); }
    Q_PROPERTY(QColor badgeBottom READ badgeBottom CONSTANT)
    static QColor badgeBottom() { return QColor::fromRgbF(0.17f, 0.17f, 0.17f); }
    Q_PROPERTY(QColor badgeDimmed READ badgeDimmed CONSTANT)
    static QColor badgeDimmed() { return QColor::fromRgbF(0.18f, 0.18f, 0.18f); }
    Q_PROPERTY(QColor badgeDimmedText READ badgeDimmedText CONSTANT)
    static QColor badgeDimmedText() { return QColor::fromRgbF(0.5f, 0.5f, 0.5f); }
    // Dark ink on light surfaces: the wordmark, the brand tile, a logo's letter.
    Q_PROPERTY(QColor wordmarkInk READ wordmarkInk CONSTANT)
    static QColor wordmarkInk() { return QColor(20, 20, 18); }
    // The tile of an agent without a colour of its own.
    Q_PROPERTY(QColor agentTile READ agentTile CONSTANT)
    static QColor agentTile() { return QColor::fromRgbF(0.40f, 0.37f, 0.31f); }
    // The agents' own tile colours, behind their letter where no logo covers the tile.
    Q_PROPERTY(QColor codexTile READ codexTile CONSTANT)
    static QColor codexTile() { return QColor(0x60, 0x61, 0xf8); }
    Q_PROPERTY(QColor claudeTile READ claudeTile CONSTANT)
    static QColor claudeTile() { return QColor(0xd9, 0x77, 0x57); }
    Q_PROPERTY(QColor cursorTile READ cursorTile CONSTANT)
    static QColor cursorTile() { return QColor::fromRgbF(0.18f, 0.18f, 0.18f); }
    Q_PROPERTY(QColor piTile READ piTile CONSTANT)
    static QColor piTile() { return QColor::fromRgbF(0.38f, 0.31f, 0.55f); }
    Q_PROPERTY(QColor openCodeTile READ openCodeTile CONSTANT)
    static QColor openCodeTile() { return QColor::fromRgbF(0.26f, 0.37f, 0.53f); }
    Q_PROPERTY(QColor hermesTile READ hermesTile CONSTANT)
    static QColor hermesTile() { return QColor::fromRgbF(0.56f, 0.43f, 0.20f); }
    // The segmented control's thumb and the shadow it casts (8-bit alphas, as drawn).
    Q_PROPERTY(QColor pillThumb READ pillThumb CONSTANT)
    static QColor pillThumb() { return QColor(255, 255, 255, 43); }
    Q_PROPERTY(QColor pillThumbShadow READ pillThumbShadow CONSTANT)
    static QColor pillThumbShadow() { return QColor(0, 0, 0, 40); }
    // A card's drop shadow.
    Q_PROPERTY(QColor cardShadow READ cardShadow CONSTANT)
    static QColor cardShadow() { return QColor(0, 0, 0, 89); }

    // White at an opacity, over the dark surfaces: hover fills, lines, tracks.
    Q_INVOKABLE static QColor wash(double opacity) {
        return QColor::fromRgbF(1, 1, 1, float(opacity));
    }
    // Black at an opacity: dims and shadows.
    Q_INVOKABLE static QColor shade(double opacity) {
        return QColor::fromRgbF(0, 0, 0, float(opacity));
    }
    // Any colour at an opacity.
    Q_INVOKABLE static QColor alpha(QColor color, double opacity) {
        color.setAlphaF(float(opacity));
        return color;
    }
};

#pragma once

#include <QColor>
#include <QObject>

// The views' palette (sRGB), named by role: C++ reads Colors::role(), QML the `Colors`
// singleton of Corvane.UI (QtQuick's own Palette type would shadow one called Palette).
class Colors : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The solid surface of the panel and its cards.
    Q_PROPERTY(QColor menuBackground READ menuBackground CONSTANT)
    static QColor menuBackground() { return QColor(32, 31, 30); }
    // Secondary text of the rows; the usage views' muted text.
    Q_PROPERTY(QColor mutedText READ mutedText CONSTANT)
    static QColor mutedText() { return QColor::fromRgbF(0.64f, 0.64f, 0.64f); }
    // The product accent.
    Q_PROPERTY(QColor corvaneAccent READ corvaneAccent CONSTANT)
    static QColor corvaneAccent() { return QColor(228, 242, 34); }
    // Spend-limit text that is over the limit.
    Q_PROPERTY(QColor budgetWarning READ budgetWarning CONSTANT)
    static QColor budgetWarning() { return QColor::fromRgbF(1.0f, 0.62f, 0.27f); }
    // The track behind the usage donut.
    Q_PROPERTY(QColor historyTrack READ historyTrack CONSTANT)
    static QColor historyTrack() { return QColor(50, 48, 47); }

    // The dark windows' look (onboarding, search setup, workload editor).
    // The brand accent: the current step, selected tiles, highlights.
    Q_PROPERTY(QColor pelmYellow READ pelmYellow CONSTANT)
    static QColor pelmYellow() { return QColor(222, 239, 30); }
    // Window and tile backgrounds.
    Q_PROPERTY(QColor windowBlack READ windowBlack CONSTANT)
    static QColor windowBlack() { return Qt::black; }
    // Text on buttons and on translucent surfaces.
    Q_PROPERTY(QColor glassInk READ glassInk CONSTANT)
    static QColor glassInk() { return QColor(245, 245, 245); }
    // Page titles and headings.
    Q_PROPERTY(QColor headingInk READ headingInk CONSTANT)
    static QColor headingInk() { return QColor(210, 206, 203); }
    // Subtitles and secondary lines.
    Q_PROPERTY(QColor hushed READ hushed CONSTANT)
    static QColor hushed() { return QColor(163, 157, 153); }
    // Headings on translucent surfaces.
    Q_PROPERTY(QColor glassHeading READ glassHeading CONSTANT)
    static QColor glassHeading() { return QColor(214, 211, 209); }
    // Secondary buttons and tiles.
    Q_PROPERTY(QColor glassButtonFill READ glassButtonFill CONSTANT)
    static QColor glassButtonFill() { return QColor(26, 26, 26); }
    Q_PROPERTY(QColor muted READ muted CONSTANT)
    static QColor muted() { return QColor(163, 163, 163); }
    // Faint text and hairlines.
    Q_PROPERTY(QColor faint READ faint CONSTANT)
    static QColor faint() { return QColor(115, 115, 115); }
    // Raised fills: cells, illustration cards.
    Q_PROPERTY(QColor glassRaised READ glassRaised CONSTANT)
    static QColor glassRaised() { return QColor(17, 17, 17); }
    Q_PROPERTY(QColor glassHover READ glassHover CONSTANT)
    static QColor glassHover() { return QColor(31, 31, 31); }
    // Lines of the routing illustration.
    Q_PROPERTY(QColor glassLine READ glassLine CONSTANT)
    static QColor glassLine() { return QColor(26, 26, 26); }
    // Stronger borders: cells, tiles.
    Q_PROPERTY(QColor glassLineStrong READ glassLineStrong CONSTANT)
    static QColor glassLineStrong() { return QColor(36, 36, 36); }
    // Dark ink on light surfaces: the wordmark, the brand tile, a logo's letter.
    Q_PROPERTY(QColor wordmarkInk READ wordmarkInk CONSTANT)
    static QColor wordmarkInk() { return QColor(20, 20, 18); }
    // Problems and errors.
    Q_PROPERTY(QColor problem READ problem CONSTANT)
    static QColor problem() { return QColor::fromRgbF(1.0f, 0.55f, 0.48f); }
};

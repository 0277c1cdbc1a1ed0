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
};

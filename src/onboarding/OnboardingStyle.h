#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

// The onboarding look for QML: the named colours, the brand typeface and the shared metrics.
class OnboardingStyle : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor pelmYellow MEMBER pelmYellow CONSTANT)
    Q_PROPERTY(QColor windowBlack MEMBER windowBlack CONSTANT)
    Q_PROPERTY(QColor glassInk MEMBER glassInk CONSTANT)
    Q_PROPERTY(QColor headingInk MEMBER headingInk CONSTANT)
    Q_PROPERTY(QColor hushed MEMBER hushed CONSTANT)
    Q_PROPERTY(QColor glassHeading MEMBER glassHeading CONSTANT)
    Q_PROPERTY(QColor glassButtonFill MEMBER glassButtonFill CONSTANT)
    Q_PROPERTY(QColor muted MEMBER muted CONSTANT)
    Q_PROPERTY(QColor faint MEMBER faint CONSTANT)
    Q_PROPERTY(QColor glassRaised MEMBER glassRaised CONSTANT)
    Q_PROPERTY(QColor glassHover MEMBER glassHover CONSTANT)
    Q_PROPERTY(QColor glassLine MEMBER glassLine CONSTANT)
    Q_PROPERTY(QColor glassLineStrong MEMBER glassLineStrong CONSTANT)
    Q_PROPERTY(QColor wordmarkInk MEMBER wordmarkInk CONSTANT)
    Q_PROPERTY(QColor problem MEMBER problem CONSTANT)
    Q_PROPERTY(double buttonHeight MEMBER buttonHeight CONSTANT)

public:
    using QObject::QObject;

    static inline const QColor pelmYellowColor = QColor(222, 239, 30);
    static inline const QColor wordmarkInkColor = QColor(20, 20, 18);

    QColor pelmYellow = pelmYellowColor;
    QColor windowBlack = Qt::black;
    QColor glassInk = QColor(245, 245, 245);
    QColor headingInk = QColor(210, 206, 203);
    QColor hushed = QColor(163, 157, 153);
    QColor glassHeading = QColor(214, 211, 209);
    QColor glassButtonFill = QColor(26, 26, 26);
    QColor muted = QColor(163, 163, 163);
    QColor faint = QColor(115, 115, 115);
    QColor glassRaised = QColor(17, 17, 17);
    QColor glassHover = QColor(31, 31, 31);
    QColor glassLine = QColor(26, 26, 26);
    QColor glassLineStrong = QColor(36, 36, 36);
    QColor wordmarkInk = wordmarkInkColor;
    QColor problem = QColor::fromRgbF(1.0f, 0.55f, 0.48f);
    double buttonHeight = 48;

    // The brand typeface at a size in points and a weight (Font.Normal when left out).
    Q_INVOKABLE QFont pelm(double points, int weight = QFont::Normal) const;
    Q_INVOKABLE double headingTracking(double points) const;
    // With letter tracking in points.
    Q_INVOKABLE QFont pelmTracked(double points, int weight, double tracking) const;
    // A regular heading at that size, tracked as headings are.
    Q_INVOKABLE QFont heading(double points) const;
};

#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// The one way a view sets a font, the `Typeface` singleton of Corvane.UI. Sizes are in pixels
// (the Metrics font sizes):
// - `font: Typeface.font(Metrics.labelSize, Font.Medium)`: the app face at exactly that weight,
//   for the panel, the command bar and the charts; `tracked()` adds letter tracking;
// - `font: Typeface.pelm(size, weight)`: the brand cuts of the dark windows (light, regular,
//   bold), `heading()` their tracked heading;
// - `font.family: Typeface.family`: in a component whose users set the size and weight
//   themselves (PlainText).
class Typeface : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString family READ family CONSTANT)

public:
    using QObject::QObject;

    static QString family();

    // Font.Normal when the weight is left out.
    Q_INVOKABLE static QFont font(int pixels, int weight = QFont::Normal);
    // With letter tracking in pixels.
    Q_INVOKABLE static QFont tracked(int pixels, int weight, double tracking);

    // The brand cuts: Font.Normal when the weight is left out.
    Q_INVOKABLE QFont pelm(double points, int weight = QFont::Normal) const;
    // With letter tracking in points.
    Q_INVOKABLE QFont pelmTracked(double points, int weight, double tracking) const;
    // A regular heading at that size, tracked as headings are.
    Q_INVOKABLE QFont heading(double points) const;
    Q_INVOKABLE double headingTracking(double points) const;
};

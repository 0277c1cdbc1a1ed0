#pragma once

#include <QFont>
#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The brand typeface for QML, the `Typeface` singleton of Corvane.UI: `Typeface.pelm(size,
// weight)` in points, with the three cuts PelmFont picks from.
class Typeface : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Font.Normal when the weight is left out.
    Q_INVOKABLE QFont pelm(double points, int weight = QFont::Normal) const;
    // With letter tracking in points.
    Q_INVOKABLE QFont pelmTracked(double points, int weight, double tracking) const;
    // A regular heading at that size, tracked as headings are.
    Q_INVOKABLE QFont heading(double points) const;
    Q_INVOKABLE double headingTracking(double points) const;
};

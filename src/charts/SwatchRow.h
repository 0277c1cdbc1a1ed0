#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// A row of a chart's card: a group's swatch, its label and its amount (the day card's largest
// groups, the donut's Other members).
struct SwatchRow {
    Q_GADGET
    QML_VALUE_TYPE(swatchRow)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString amount MEMBER amount)

public:
    QColor color;
    QString label;
    QString amount;
    bool operator==(const SwatchRow&) const = default;
};

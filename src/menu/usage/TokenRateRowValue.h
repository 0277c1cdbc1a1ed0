/*
 * A plain value that hands one row's texts, colour and opacity to QML; the defaulted comparison
 * covers every field, so rows are equal only when nothing in them differs.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>

// One model's line of the token-rate card as its view reads it.
struct TokenRateRowValue {
    // The macro leaves the access private behind it, hence the `public:` before the fields.
    Q_GADGET
    QML_VALUE_TYPE(tokenRateRowValue)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(QString cacheText MEMBER cacheText)
    Q_PROPERTY(QString rateText MEMBER rateText)
    Q_PROPERTY(double opacity MEMBER opacity)

public:
    QString id, label;
    QColor color;
    QString cacheText, rateText;
    double opacity = 1;
    bool operator==(const TokenRateRowValue&) const = default;
};

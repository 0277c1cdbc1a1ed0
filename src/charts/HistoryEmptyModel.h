#pragma once

#include "charts/ChartValues.h"

#include <QObject>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The texts of a chart whose range has no usage: today's range waits for its first request,
// any other range (another single day too) simply has none.
class HistoryEmptyModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant range READ rangeValue WRITE setRangeValue NOTIFY titleChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    explicit HistoryEmptyModel(QObject* parent = nullptr) : QObject(parent) {}

    static QString title(const HistoryRange& range);
    QVariant rangeValue() const { return QVariant::fromValue(range_); }
    void setRangeValue(const QVariant& value);
    QString title() const { return title(range_); }

signals:
    void titleChanged();

private:
    HistoryRange range_;
};

// The empty state's ring: 40 dashes around a 100-point circle, 14 points wide, white 0.2.
class HistoryEmptyRing : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit HistoryEmptyRing(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

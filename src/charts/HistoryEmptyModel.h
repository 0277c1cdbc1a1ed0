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
    Q_PROPERTY(HistoryRange range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    explicit HistoryEmptyModel(QObject* parent = nullptr) : QObject(parent) {}

    static QString title(const HistoryRange& range);
    const HistoryRange& range() const { return range_; }
    void setRange(const HistoryRange& range);
    QString title() const { return title(range_); }

signals:
    void rangeChanged();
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

#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// What lies behind a day of the range picker's grid: the range band, then the filled circle of
// an end or the ring of today. The band's capsule and its squared halves are one shape at 18 %,
// so neighbouring days join into one band without darker seams, rounded where the flags say.
class RangeDayMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool band MEMBER band_ NOTIFY styleChanged)
    Q_PROPERTY(bool roundLeft MEMBER left_ NOTIFY styleChanged)
    Q_PROPERTY(bool roundRight MEMBER right_ NOTIFY styleChanged)
    Q_PROPERTY(bool endpoint MEMBER endpoint_ NOTIFY styleChanged)
    Q_PROPERTY(bool ring MEMBER ring_ NOTIFY styleChanged)
    Q_PROPERTY(QColor accent MEMBER accent_ NOTIFY styleChanged)

public:
    explicit RangeDayMark(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void styleChanged();

private:
    bool band_ = false;
    bool left_ = false;
    bool right_ = false;
    bool endpoint_ = false;
    bool ring_ = false;
    QColor accent_;
};

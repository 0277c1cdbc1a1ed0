#pragma once

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// Slack's four-coloured mark, drawn at any size from its parts on a grid 122.8 units wide.
class SlackMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

public:
    struct Part {
        QColor color;
        QPointF drop;
        QPointF corner;
        QRectF pill;
    };
    static const std::vector<Part>& parts();
    // One part's shape at the scale (item width / 122.8).
    static QPainterPath shape(const Part& part, double scale);

    explicit SlackMark(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

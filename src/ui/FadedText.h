#pragma once

#include "ui/Colors.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// One line of plain text drawn at its natural width, shifted left by `offset` and cut at the
// item's edges, whose cut ends fade out: the fades take the text's own alpha away, so they are
// right over any background. Drawn on the CPU, so every renderer shows it.
class FadedText : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text MEMBER text_ NOTIFY changed)
    Q_PROPERTY(QFont font MEMBER font_ NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
    Q_PROPERTY(double offset MEMBER offset_ NOTIFY changed)
    // Widths of the fades at the leading and trailing edges; 0: that edge is solid.
    Q_PROPERTY(double leadingFade MEMBER leadingFade_ NOTIFY changed)
    Q_PROPERTY(double trailingFade MEMBER trailingFade_ NOTIFY changed)

public:
    explicit FadedText(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QString text_;
    QFont font_;
    QColor color_ = Colors::text();
    double offset_ = 0;
    double leadingFade_ = 0;
    double trailingFade_ = 0;
};

#pragma once

#include "ui/Colors.h"

#include <QColor>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The views' glyphs, named like the system symbols the design asks for ("power",
// "gearshape", "chevron.right", "person.crop.circle", "return", ...) and drawn here with the same
// meaning, at a point size in the item's centre. Unknown names draw nothing.
class Symbol : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY styleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(double pointSize READ pointSize WRITE setPointSize NOTIFY styleChanged)

public:
    explicit Symbol(QQuickItem* parent = nullptr);

    // The glyph in a square of `size` points at the origin: strokes, and whether they fill.
    struct Glyph {
        QPainterPath path;
        bool filled = false;
        double lineWidth = 1.4;
    };
    static std::optional<Glyph> glyph(const QString& name, double size);

    const QString& name() const { return name_; }
    QColor color() const { return color_; }
    double pointSize() const { return pointSize_; }
    void setName(const QString& name);
    void setColor(const QColor& color);
    void setPointSize(double size);
    void paint(QPainter* painter) override;

signals:
    void styleChanged();

private:
    QString name_;
    QColor color_ = Colors::text();
    double pointSize_ = 13;
};

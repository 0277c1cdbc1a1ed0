#pragma once

#include <QColor>
#include <QQuickPaintedItem>

// The few glyphs of the search setup page, named like the system symbols the design asks for
// ("checkmark.circle.fill", "arrow.up.right", "return"), drawn at a point size in the item's
// centre. Unknown names draw nothing.
class SetupGlyph : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY styleChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY styleChanged)
    Q_PROPERTY(double pointSize READ pointSize WRITE setPointSize NOTIFY styleChanged)

public:
    explicit SetupGlyph(QQuickItem* parent = nullptr);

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
    QColor color_ = Qt::white;
    double pointSize_ = 13;
};

#pragma once

#include "ui/Colors.h"

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// A connector's square logo on white: its own picture once the logo cache has it, until then
// (or when none can be had) the first letter of its title. A new address asks the cache again
// and shows the letter until it answers.
class ConnectorLogo : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address WRITE setAddress NOTIFY addressChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QColor letterColor READ letterColor WRITE setLetterColor NOTIFY titleChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY pictureChanged)
    // 1 is the picture's own colours, 0 grey.
    Q_PROPERTY(double saturation READ saturation WRITE setSaturation NOTIFY titleChanged)

public:
    explicit ConnectorLogo(QQuickItem* parent = nullptr);

    const QString& address() const { return address_; }
    void setAddress(const QString& address);
    const QString& title() const { return title_; }
    void setTitle(const QString& title);
    QColor letterColor() const { return letterColor_; }
    void setLetterColor(const QColor& color);
    bool hasPicture() const { return picture_.has_value(); }
    double saturation() const { return saturation_; }
    void setSaturation(double saturation);
    // The upper-cased first character of a title.
    static QString letter(const QString& title);

    void paint(QPainter* painter) override;

signals:
    void addressChanged();
    void titleChanged();
    void pictureChanged();

private:
    void load();

    QString address_;
    QString title_;
    QColor letterColor_ = Colors::wordmarkInk();
    std::optional<QImage> picture_;
    QImage grey_;
    double saturation_ = 1;
    // Counts loads, so the answer of an address the tile no longer shows is dropped.
    int load_ = 0;
};

#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class StatusNotifierItem;
class StatusStrip;

// The app's one permanent presence on the desktop: an image and a short title that reports
// clicks with the rectangle a panel should hang under. A StatusNotifierItem when a watcher is
// on the session bus, else a small strip window at the top right of the primary screen; the
// choice is made again whenever a watcher appears or goes. Main thread only.
class StatusItem : public QObject {
    Q_OBJECT

public:
    // Draws the image at a device pixel ratio in a colour (the colour of the bar's text); an
    // empty function means no image.
    using Image = std::function<QImage(qreal devicePixelRatio, const QColor& color)>;

    struct Title {
        QString text;
        // Drawn in this colour instead of the bar's text colour.
        std::optional<QColor> color;
        QFont::Weight weight = QFont::Medium;
        bool operator==(const Title&) const = default;
    };

    enum class Backend { notifierItem, strip };

    static inline const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

    explicit StatusItem(QDBusConnection bus = QDBusConnection::sessionBus(),
                        QObject* parent = nullptr);
    ~StatusItem() override;

    void setImage(Image image);
    void setTitle(const Title& title);
    void setToolTip(const QString& text);
    void setAccessibleName(const QString& text);
    // Drawn lit, as a pressed button, while the panel hangs from it. The strip lights up; a
    // tray draws its own state of the item.
    void setHighlighted(bool on);
    bool highlighted() const { return highlighted_; }

    bool hasImage() const { return bool(image_); }
    const Title& title() const { return title_; }
    const QString& toolTip() const { return toolTip_; }
    const QString& accessibleName() const { return accessibleName_; }
    Backend backend() const { return notifier_ ? Backend::notifierItem : Backend::strip; }
    // The strip window while that backend is in use (tests grab it).
    StatusStrip* strip() const { return strip_.get(); }
    StatusNotifierItem* notifierItem() const { return notifier_.get(); }

signals:
    // A click; anchor in global screen coordinates.
    void clicked(const QRect& anchor);
    void backendChanged(StatusItem::Backend backend);

private:
    void choose();
    void useNotifierItem();
    void useStrip();
    void push();

    QDBusConnection bus_;
    Image image_;
    Title title_;
    QString toolTip_;
    QString accessibleName_;
    bool highlighted_ = false;
    std::unique_ptr<StatusNotifierItem> notifier_;
    std::unique_ptr<StatusStrip> strip_;
};

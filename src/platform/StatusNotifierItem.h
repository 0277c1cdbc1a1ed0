#pragma once

#include "platform/StatusItem.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPoint>
#include <QString>

// One icon of the notifier item protocol: width, height and ARGB32 pixels in network byte order.
struct NotifierPixmap {
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using NotifierPixmaps = QList<NotifierPixmap>;

// Icon name, icons, title and body of the item's tooltip.
struct NotifierToolTip {
    QString iconName;
    NotifierPixmaps icons;
    QString title;
    QString description;
};

Q_DECLARE_METATYPE(NotifierPixmap)
Q_DECLARE_METATYPE(NotifierToolTip)

QDBusArgument& operator<<(QDBusArgument& argument, const NotifierPixmap& pixmap);
const QDBusArgument& operator>>(const QDBusArgument& argument, NotifierPixmap& pixmap);
QDBusArgument& operator<<(QDBusArgument& argument, const NotifierToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, NotifierToolTip& tip);

// The status item as an org.kde.StatusNotifierItem object on the session bus, registered with
// the bus's StatusNotifierWatcher. The title goes to the label hosts show beside the icon;
// Activate is reported with its point. Only calls from our own user are obeyed.
class StatusNotifierItem : public QObject {
    Q_OBJECT

public:
    static inline const QString path = QStringLiteral("/StatusNotifierItem");
    static inline const QString interface = QStringLiteral("org.kde.StatusNotifierItem");
    // Pixel ratios the icon is offered at; hosts pick the size that suits their bar.
    static inline const QList<qreal> scales{1, 2};

    explicit StatusNotifierItem(QDBusConnection bus, QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    const QString& serviceName() const { return service_; }
    // Asks the watcher to show the item; registrationFailed when it refuses or is gone.
    void registerWithWatcher();

    void setImage(const StatusItem::Image& image);
    void setLabel(const QString& text);
    void setToolTip(const QString& text);
    void setTitle(const QString& text);

    // Read by the bus adaptor.
    const QString& label() const { return label_; }
    const QString& title() const { return title_; }
    const NotifierPixmaps& icons() const { return icons_; }
    NotifierToolTip toolTip() const;

    // A click the host reported (calls from other users never get here).
    void activate(int x, int y);

    // The pixmaps of an image as the protocol carries them.
    static NotifierPixmaps pixmaps(const StatusItem::Image& image, const QColor& color);

signals:
    void activated(const QPoint& point);
    void registrationFailed();
    // For the adaptor's signals.
    void newTitle();
    void newIcon();
    void newToolTip();
    void newLabel(const QString& label, const QString& guide);

private:
    QDBusConnection bus_;
    QString service_;
    QString label_;
    QString title_;
    QString toolTip_;
    NotifierPixmaps icons_;
};

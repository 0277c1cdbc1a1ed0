/*
 * Puts one status item on the session bus and answers the hosts that draw it. The item holds the
 * title, label, tooltip text and rendered icons; an adaptor child reads them when a host asks for
 * a property and passes the item's change signals on to the bus. Setters store the new state
 * before they emit, so a host that reads back after a signal gets the new value. Construction
 * exports the object and requests its bus name; registerWithWatcher is a separate step that hands
 * that name to the watcher. Clicks travel the other way, from the adaptor through activate to the
 * activated signal.
 */
#include "platform/StatusNotifierItem.h"

#include "platform/AppIdentity.h"
#include "platform/BusCaller.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QPalette>
#include <QtEndian>
#include <unistd.h>

// The order of the fields is the wire format, a structure of two ints and a byte array, (iiay).
// The reading operator has to take them in the same order.
QDBusArgument& operator<<(QDBusArgument& argument, const NotifierPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.pixels;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotifierPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.pixels;
    argument.endStructure();
    return argument;
}

// On the wire this is (sa(iiay)ss); the icon list in the middle goes through the pixmap operator
// above.
QDBusArgument& operator<<(QDBusArgument& argument, const NotifierToolTip& tip) {
    argument.beginStructure();
    argument << tip.iconName << tip.icons << tip.title << tip.description;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, NotifierToolTip& tip) {
    argument.beginStructure();
    argument >> tip.iconName >> tip.icons >> tip.title >> tip.description;
    argument.endStructure();
    return argument;
}

namespace {

// The properties, methods and signals of the protocol, forwarded to the item.
class NotifierAdaptor : public QDBusAbstractAdaptor, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconName READ iconName)
    Q_PROPERTY(NotifierPixmaps IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ iconName)
    Q_PROPERTY(NotifierPixmaps OverlayIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionIconName READ iconName)
    Q_PROPERTY(NotifierPixmaps AttentionIconPixmap READ noPixmaps)
    Q_PROPERTY(QString AttentionMovieName READ iconName)
    Q_PROPERTY(NotifierToolTip ToolTip READ toolTip)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ label)

public:
    // Automatic relaying pairs signals of the same name, and the item's begin with a small letter
    // while the protocol's begin with a capital, so each pair is connected by hand. The item is
    // the parent, which is how the export finds the adaptor and why item_ stays valid for the
    // adaptor's lifetime.
    explicit NotifierAdaptor(StatusNotifierItem* item) : QDBusAbstractAdaptor(item), item_(item) {
        setAutoRelaySignals(false);
        connect(item, &StatusNotifierItem::newTitle, this, &NotifierAdaptor::NewTitle);
        connect(item, &StatusNotifierItem::newIcon, this, &NotifierAdaptor::NewIcon);
        connect(item, &StatusNotifierItem::newToolTip, this, &NotifierAdaptor::NewToolTip);
        connect(item, &StatusNotifierItem::newLabel, this, &NotifierAdaptor::XAyatanaNewLabel);
    }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return AppIdentity::bundleID; }
    QString title() const { return item_->title(); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    // Empty for the overlay, attention and movie names as well: the icon is offered as pixels
    // only.
    QString iconName() const { return {}; }
    NotifierPixmaps iconPixmap() const { return item_->icons(); }
    NotifierPixmaps noPixmaps() const { return {}; }
    NotifierToolTip toolTip() const { return item_->toolTip(); }
    bool itemIsMenu() const { return false; }
    QString label() const { return item_->label(); }

public slots:
    void Activate(int x, int y) {
        // The caller is known only while a bus call is being handled, through the QDBusContext
        // base. A call from another user is dropped without an error reply of its own.
        if (callerIsThisUser(*this))
            item_->activate(x, y);
    }
    // The item has no menu; a middle click opens the panel like a click.
    void SecondaryActivate(int x, int y) { Activate(x, y); }
    void ContextMenu(int, int) {}
    void Scroll(int, const QString&) {}

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString& status);
    void XAyatanaNewLabel(const QString& label, const QString& guide);

private:
    StatusNotifierItem* item_;
};

// Shared by all items of the process, so that two of them never ask for the same bus name.
QAtomicInt itemCount;

// The bar's text colour as the desktop theme tells Qt.
QColor barColor() {
    // The palette belongs to QGuiApplication; under a plain QCoreApplication, or with no
    // application object, black is used instead.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::WindowText);
    return Qt::black;
}

} // namespace

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(bus) {
    // The types must be known to QtDBus before the adaptor's properties that use them can be
    // marshalled.
    qDBusRegisterMetaType<NotifierPixmap>();
    qDBusRegisterMetaType<NotifierPixmaps>();
    qDBusRegisterMetaType<NotifierToolTip>();
    // The counter returns its old value, hence the + 1: the first item of process 1234 becomes
    // org.kde.StatusNotifierItem-1234-1.
    service_ = QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                   .arg(::getpid())
                   .arg(itemCount.fetchAndAddRelaxed(1) + 1);
    // Created before registerObject, which exports the adaptors it finds among the item's
    // children. The item owns it.
    new NotifierAdaptor(this);
    bus_.registerObject(path, this, QDBusConnection::ExportAdaptors);
    bus_.registerService(service_);
}

StatusNotifierItem::~StatusNotifierItem() {
    bus_.unregisterService(service_);
    bus_.unregisterObject(path);
}

void StatusNotifierItem::registerWithWatcher() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        StatusItem::watcherService, QStringLiteral("/StatusNotifierWatcher"),
        StatusItem::watcherService, QStringLiteral("RegisterStatusNotifierItem"));
    call << service_;
    // The call doesn't block. The watcher object is a child of the item, so an item destroyed
    // before the reply takes it along and the lambda never runs on a dead object.
    auto* watch = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watch, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        if (w->isError())
            emit registrationFailed();
    });
}

// Yields one entry per scale that renders; an unset image gives an empty list, and a scale whose
// rendering is null is left out.
NotifierPixmaps StatusNotifierItem::pixmaps(const StatusItem::Image& image, const QColor& color) {
    NotifierPixmaps out;
    if (!image)
        return out;
    for (qreal scale : scales) {
        const QImage argb = image(scale, color).convertToFormat(QImage::Format_ARGB32);
        if (argb.isNull())
            continue;
        NotifierPixmap pixmap{argb.width(), argb.height(), {}};
        // Four bytes a pixel with no gaps between rows: 22 by 22 takes 1936 bytes. The cast comes
        // first so that the product isn't computed in int.
        pixmap.pixels.resize(qsizetype(argb.width()) * argb.height() * 4);
        auto* to = reinterpret_cast<quint32*>(pixmap.pixels.data());
        for (int y = 0; y < argb.height(); ++y) {
            // Fetched row by row, so the copy doesn't depend on the image's stride.
            const auto* from = reinterpret_cast<const quint32*>(argb.constScanLine(y));
            for (int x = 0; x < argb.width(); ++x)
                *to++ = qToBigEndian(from[x]);
        }
        out.push_back(pixmap);
    }
    return out;
}

// Unlike the text setters this has no check for an equal value: every call renders again and
// signals. The colour is taken now, so a later theme change shows only after another call.
void StatusNotifierItem::setImage(const StatusItem::Image& image) {
    icons_ = pixmaps(image, barColor());
    emit newIcon();
}

void StatusNotifierItem::setLabel(const QString& text) {
    if (text == label_)
        return;
    label_ = text;
    // The text serves as its own guide, the second argument.
    emit newLabel(label_, label_);
}

void StatusNotifierItem::setToolTip(const QString& text) {
    if (text == toolTip_)
        return;
    toolTip_ = text;
    emit newToolTip();
}

void StatusNotifierItem::setTitle(const QString& text) {
    if (text == title_)
        return;
    title_ = text;
    emit newTitle();
}

NotifierToolTip StatusNotifierItem::toolTip() const {
    // First line as the title, the rest as the body.
    const qsizetype lineBreak = toolTip_.indexOf(QLatin1Char('\n'));
    // "Sync\nDone\n3 files" gives the title "Sync" and the body "Done\n3 files"; without a line
    // break the whole text is the title.
    if (lineBreak < 0)
        return {QString(), {}, toolTip_, QString()};
    return {QString(), {}, toolTip_.left(lineBreak), toolTip_.mid(lineBreak + 1)};
}

void StatusNotifierItem::activate(int x, int y) {
    emit activated(QPoint(x, y));
}

#include "StatusNotifierItem.moc"

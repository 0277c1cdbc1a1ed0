#include "platform/StatusItem.h"

#include "platform/StatusNotifierItem.h"
#include "platform/StatusStrip.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

StatusItem::StatusItem(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(bus) {
    if (bus_.isConnected()) {
        auto* watcher = new QDBusServiceWatcher(watcherService, bus_,
                                                QDBusServiceWatcher::WatchForRegistration |
                                                    QDBusServiceWatcher::WatchForUnregistration,
                                                this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, [this] { choose(); });
        connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] { choose(); });
    }
    choose();
}

StatusItem::~StatusItem() = default;

void StatusItem::choose() {
    const bool watcher = bus_.isConnected() && bus_.interface() &&
                         bus_.interface()->isServiceRegistered(watcherService).value();
    if (watcher)
        useNotifierItem();
    else
        useStrip();
}

void StatusItem::useNotifierItem() {
    // A watcher that came back has forgotten us: register anew.
    strip_.reset();
    if (notifier_) // may be the sender of the signal that got us here
        notifier_.release()->deleteLater();
    notifier_ = std::make_unique<StatusNotifierItem>(bus_);
    connect(notifier_.get(), &StatusNotifierItem::activated, this,
            [this](const QPoint& point) { emit clicked(QRect(point, QSize(1, 1))); });
    connect(notifier_.get(), &StatusNotifierItem::registrationFailed, this, [this] { useStrip(); });
    push();
    notifier_->registerWithWatcher();
    emit backendChanged(Backend::notifierItem);
}

void StatusItem::useStrip() {
    if (strip_)
        return;
    if (notifier_)
        notifier_.release()->deleteLater();
    strip_ = std::make_unique<StatusStrip>();
    connect(strip_.get(), &StatusStrip::clicked, this, &StatusItem::clicked);
    push();
    strip_->show();
    emit backendChanged(Backend::strip);
}

// Hands everything set so far to the backend in use.
void StatusItem::push() {
    setImage(image_);
    setTitle(title_);
    setToolTip(toolTip_);
    setAccessibleName(accessibleName_);
    setHighlighted(highlighted_);
}

void StatusItem::setHighlighted(bool on) {
    highlighted_ = on;
    if (strip_)
        strip_->setHighlighted(on);
}

void StatusItem::setImage(Image image) {
    image_ = std::move(image);
    if (notifier_)
        notifier_->setImage(image_);
    if (strip_)
        strip_->setImage(image_);
}

void StatusItem::setTitle(const Title& title) {
    title_ = title;
    if (notifier_)
        notifier_->setLabel(title_.text);
    if (strip_)
        strip_->setText(title_);
}

void StatusItem::setToolTip(const QString& text) {
    toolTip_ = text;
    if (notifier_)
        notifier_->setToolTip(toolTip_);
    if (strip_)
        strip_->setToolTip(toolTip_);
}

void StatusItem::setAccessibleName(const QString& text) {
    accessibleName_ = text;
    if (notifier_)
        notifier_->setTitle(accessibleName_);
    if (strip_)
        strip_->setAccessibleName(accessibleName_);
}

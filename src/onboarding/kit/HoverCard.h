#pragma once

#include "onboarding/kit/HoverCardTracker.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>

// A hover card laid over the view it describes: `card` shows in a small dark window under it a
// moment after enter() (the pointer or the keyboard focus arrived) and fades once leave() is
// called. It takes no clicks. Turning `active` off closes an open card at once.
class HoverCard : public QQuickItem, public PopoverAnchor {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQmlComponent* card READ card WRITE setCard NOTIFY cardChanged)
    // An item of the same window the card must not cover (the page's buttons): the card then
    // opens above its view.
    Q_PROPERTY(QQuickItem* keepClear READ keepClear WRITE setKeepClear NOTIFY keepClearChanged)

public:
    explicit HoverCard(QQuickItem* parent = nullptr);
    ~HoverCard() override;

    bool active() const { return active_; }
    void setActive(bool active);
    QQmlComponent* card() const { return card_; }
    void setCard(QQmlComponent* card);
    QQuickItem* keepClear() const { return keepClear_; }
    void setKeepClear(QQuickItem* item);

    Q_INVOKABLE void enter();
    Q_INVOKABLE void leave();

    PopoverParent* parentWindow() const override;
    QRectF rectOnScreen() const override;

signals:
    void activeChanged();
    void cardChanged();
    void keepClearChanged();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void sync();
    // Each frame of the window: an open card follows its view, and goes once the view is
    // scrolled out of sight.
    void watch(QQuickWindow* window);
    void follow();
    bool inSight() const;

    bool active_ = true;
    QQmlComponent* card_ = nullptr;
    QPointer<QQuickItem> keepClear_;
    std::unique_ptr<PopoverParent> windowParent_;
    std::unique_ptr<HoverCardTracker> tracker_;
    QMetaObject::Connection frames_;
};

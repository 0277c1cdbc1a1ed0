#pragma once

#include "ui/PopoverPanel.h"
#include "ui/SnappyPopoverCoordinator.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>

// The anchor of a popover in QML: placed behind the control or row it belongs to, it shows
// `content` in a child window while `isPresented` is true and emits `dismissed` when the popover
// closed by itself (a click outside, Escape, another card), so the owner clears its flag.
class SnappyPopover : public QQuickItem, public PopoverAnchor {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPresented MEMBER isPresented_ NOTIFY optionsChanged)
    Q_PROPERTY(QQmlComponent* content MEMBER content_ NOTIFY optionsChanged)
    Q_PROPERTY(bool beside MEMBER beside_ NOTIFY optionsChanged)
    Q_PROPERTY(bool interactive MEMBER interactive_ NOTIFY optionsChanged)
    Q_PROPERTY(bool leading MEMBER leading_ NOTIFY optionsChanged)
    Q_PROPERTY(bool popsIn MEMBER popsIn_ NOTIFY optionsChanged)
    // Negative: none; the shown content is then replaced only when the popover opens.
    Q_PROPERTY(int contentRevision MEMBER contentRevision_ NOTIFY optionsChanged)
    Q_PROPERTY(bool animatesLayout MEMBER animatesLayout_ NOTIFY optionsChanged)

public:
    explicit SnappyPopover(QQuickItem* parent = nullptr);
    ~SnappyPopover() override;

    PopoverParent* parentWindow() const override;
    QRectF rectOnScreen() const override;
    SnappyPopoverCoordinator& coordinator() { return *coordinator_; }
    // The real services: the views' clock and scheduler, child windows, the app's monitors
    // and the popovers' host of the moment.
    static SnappyPopoverCoordinator::Services services(QQmlEngine* engine);

signals:
    void optionsChanged();
    void dismissed();

protected:
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void sync();

    bool isPresented_ = false;
    QQmlComponent* content_ = nullptr;
    bool beside_ = false;
    bool interactive_ = true;
    bool leading_ = false;
    bool popsIn_ = false;
    int contentRevision_ = -1;
    bool animatesLayout_ = false;
    std::unique_ptr<PopoverParent> plainParent_;
    std::unique_ptr<SnappyPopoverCoordinator> coordinator_;
};

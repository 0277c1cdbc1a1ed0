#pragma once

#include "graphics/ItemOnShow.h"
#include "graphics/RouteFrame.h"

#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>

// The frame clock for QML: `now` moves on every frame while the item is shown in a shown window
// that is not minimised nor covered (ItemOnShow), so the views bound to it redraw with the route
// field below them; out of sight their bindings rest.
class RouteTimeline : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double now READ now NOTIFY nowChanged)

public:
    explicit RouteTimeline(QQuickItem* parent = nullptr);
    double now() const { return RouteFrame::shared().now(); }

signals:
    void nowChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow();

    RouteFrameListener frame_;
    ItemOnShow onShow_{*this, [this] {
                           follow();
                       }};
};

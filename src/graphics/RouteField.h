#pragma once

#include "graphics/ItemOnShow.h"
#include "graphics/RouteFrame.h"
#include "graphics/RoutePicture.h"
#include "graphics/RouteScene.h"

#include <QQuickFramebufferObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The moving part of the routing illustration in a view: the agents' lines into the strategy
// chip, the lines on to the destinations and the packets along them, redrawn every frame from
// the scene and the frame clock. Drawn by the route shader through OpenGL; under the software
// renderer its C++ copy fills an image, again only where the packets move. Follows the frame clock
// only while it is shown in a shown window that nothing covers (a hidden one keeps its items
// visible), and draws a frame only while it is seen (ItemOnShow). Transparent where nothing is
// drawn, and takes no clicks.
class RouteField : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RouteScene scene READ scene WRITE setScene NOTIFY sceneChanged)

public:
    explicit RouteField(QQuickItem* parent = nullptr);

    const RouteScene& scene() const { return scene_; }
    void setScene(const RouteScene& scene);

    Renderer* createRenderer() const override;

signals:
    void sceneChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow();

    RouteScene scene_;
    RoutePicture picture_; // the software renderer's, drawn while the GUI thread waits
    RouteFrameListener frame_;
    ItemOnShow onShow_{*this, [this] {
                           follow();
                       }};
};

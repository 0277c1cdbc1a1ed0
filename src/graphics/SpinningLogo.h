#pragma once

#include "graphics/ItemOnShow.h"
#include "graphics/LogoFrames.h"
#include "graphics/LogoSpinner.h"
#include "graphics/RouteFrame.h"
#include "ui/Follow.h"

#include <QQuickFramebufferObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The logo turning slowly about its vertical axis on a transparent background, drawn from its
// spinner: through OpenGL with four samples a pixel, or on the CPU under the software renderer.
// It redraws every frame while it spins and is seen (ItemOnShow), and holds still at a fixed pose
// when the desktop asks for less motion. On the CPU it shows the turn in LogoFrames' steps, each
// drawn once and kept while it is seen. Blank until the spinner is prepared. It has no size of its
// own.
class SpinningLogo : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LogoSpinner* spinner READ spinner WRITE setSpinner NOTIFY spinnerChanged)

public:
    explicit SpinningLogo(QQuickItem* parent = nullptr);

    LogoSpinner* spinner() const { return spinner_; }
    void setSpinner(LogoSpinner* spinner);

    Renderer* createRenderer() const override;

signals:
    void spinnerChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void follow();
    void tick();

    Follow<LogoSpinner> spinner_{this};
    RouteFrameListener frame_;
    ItemOnShow onShow_{*this, [this] {
                           follow();
                       }};
    // Set while the scene graph draws the item, which the main thread then waits for.
    LogoFrames frames_;
    bool software_ = false;
    int shownStep_ = -1;
};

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
// when the desktop asks for less motion. Unseen, it draws nothing and its turn rests where it is.
// On the CPU it shows the turn in LogoFrames' steps, each drawn once per size and kept while the
// item lives at that size, seen or not, so that coming back into view draws none anew. Blank until
// the spinner is prepared. It has no size of its own.
class SpinningLogo : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LogoSpinner* spinner READ spinner WRITE setSpinner NOTIFY spinnerChanged)
    // Set while something opaque of its own window lies over all of it.
    Q_PROPERTY(bool covered READ covered WRITE setCovered NOTIFY coveredChanged)

public:
    explicit SpinningLogo(QQuickItem* parent = nullptr);

    LogoSpinner* spinner() const { return spinner_; }
    void setSpinner(LogoSpinner* spinner);
    bool covered() const { return onShow_.covered(); }
    void setCovered(bool covered);

    Renderer* createRenderer() const override;

signals:
    void spinnerChanged();
    void coveredChanged();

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
    bool shown_ = false;
    // Set while the scene graph draws the item, which the main thread then waits for.
    LogoFrames frames_;
    bool software_ = false;
    int shownStep_ = -1;
    bool missed_ = false; // a picture was asked for while unseen
};

#include "graphics/RouteField.h"

#include "graphics/RouteProgram.h"
#include "graphics/SoftwarePicture.h"

#include <QOpenGLFramebufferObject>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

class RouteRenderer : public QQuickFramebufferObject::Renderer {
public:
    // The schedule is read here, while the GUI thread waits; the framebuffer's size only at
    // render time (there is none before the first frame).
    void synchronize(QQuickFramebufferObject* item) override {
        const auto* field = static_cast<RouteField*>(item);
        width_ = std::max(1.0, field->width());
        uniforms_ = RouteUniforms::make(field->scene(), RouteFrame::shared().now(), 1, 0);
    }
    void render() override {
        const QSize pixels = framebufferObject()->size();
        uniforms_.scale = float(pixels.width() / width_);
        uniforms_.viewHeight = float(pixels.height());
        program_.draw(uniforms_);
    }

private:
    RouteProgram program_;
    RouteUniforms uniforms_;
    double width_ = 1;
};

bool drawsWithOpenGL(const QQuickWindow* window) {
    return window && window->rendererInterface()->graphicsApi() == QSGRendererInterface::OpenGL;
}

} // namespace

RouteField::RouteField(QQuickItem* parent) : QQuickFramebufferObject(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    // The framebuffer's rows are drawn bottom up, as OpenGL counts them.
    setMirrorVertically(true);
    connect(&RouteFrame::shared(), &RouteFrame::ticked, this, [this] {
        if (onShow_.seen())
            update();
    });
}

void RouteField::setScene(const RouteScene& scene) {
    if (scene == scene_)
        return;
    scene_ = scene;
    RouteFrame::shared().refresh();
    update();
    emit sceneChanged();
}

QQuickFramebufferObject::Renderer* RouteField::createRenderer() const {
    return new RouteRenderer;
}

void RouteField::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickFramebufferObject::itemChange(change, data);
    if (change == ItemSceneChange)
        onShow_.setWindow(data.window);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
}

void RouteField::follow() {
    frame_.follow(onShow_.shown());
}

QSGNode* RouteField::updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) {
    if (drawsWithOpenGL(window()))
        return QQuickFramebufferObject::updatePaintNode(node, data);
    // Any other renderer: the same picture computed on the CPU, drawn again only where it moves.
    return SoftwarePicture::tiled(node, *this, [this](QSize pixels) {
        const double scale = window()->effectiveDevicePixelRatio();
        std::vector<int> changed = picture_.draw(
            RouteUniforms::make(scene_, RouteFrame::shared().now(), scale, pixels.height()),
            pixels);
        return SoftwarePicture::Tiles{picture_.image(), picture_.tile(), std::move(changed)};
    });
}

/*
 * Draws the spinner's logo by one of two paths, chosen in updatePaintNode from the window's
 * graphics API. Under OpenGL the renderer copies the spinner's state while the main thread waits
 * and draws from that copy; otherwise a raster picture is made, or taken from the kept ones, for
 * the current step. Shared frame ticks advance the spinner and ask for redraws while the item is
 * seen. A redraw that comes while it is not shown is only noted, and follow asks for it again
 * later.
 */
#include "graphics/SpinningLogo.h"

#include "graphics/LogoProgram.h"
#include "graphics/LogoRaster.h"
#include "graphics/SoftwarePicture.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace {

class LogoRenderer : public QQuickFramebufferObject::Renderer {
public:
    QOpenGLFramebufferObject* createFramebufferObject(const QSize& size) override {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::Depth);
        format.setSamples(4);
        return new QOpenGLFramebufferObject(size, format);
    }
    // Qt calls this on the render thread while the main thread is blocked, the one time the item
    // may be read. All that render needs is copied here.
    void synchronize(QQuickFramebufferObject* item) override {
        const LogoSpinner* spinner = static_cast<SpinningLogo*>(item)->spinner();
        // The mesh and environment are used only once prepared, so an unready spinner leaves the
        // renderer clearing to transparent.
        drawing_ = spinner && spinner->prepared();
        if (!drawing_)
            return;
        program_.setMesh(spinner->mesh());
        program_.setEnvironment(spinner->environment());
        halfHeight_ = spinner->mesh()->halfHeight;
        sweepRadius_ = spinner->mesh()->sweepRadius;
        angle_ = spinner->angle();
    }
    void render() override {
        if (drawing_) {
            program_.draw(
                LogoCamera::make(framebufferObject()->size(), halfHeight_, sweepRadius_, angle_));
            return;
        }
        // The framebuffer must still be cleared when there is no logo, or it would show whatever
        // its memory held.
        QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
        gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }

private:
    LogoProgram program_;
    double halfHeight_ = 1, sweepRadius_ = 1, angle_ = 0;
    bool drawing_ = false;
};

} // namespace

SpinningLogo::SpinningLogo(QQuickItem* parent) : QQuickFramebufferObject(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    // The framebuffer's rows are drawn bottom up, as OpenGL counts them.
    setMirrorVertically(true);
    connect(&RouteFrame::shared(), &RouteFrame::ticked, this, &SpinningLogo::tick);
}

void SpinningLogo::tick() {
    if (!spinner_ || spinner_->reduceMotion() || !onShow_.seen())
        return;
    // Advances the spinner first, so that the step compared below belongs to the new angle.
    spinner_->frame(RouteFrame::shared().now());
    // The CPU picture changes only with the step.
    if (!software_ || LogoFrames::step(spinner_->angle()) != shownStep_)
        update();
}

void SpinningLogo::setSpinner(LogoSpinner* spinner) {
    if (!spinner_.set(spinner))
        return;
    // The kept pictures show the former spinner's mesh and environment.
    frames_.clear();
    // The full environment after the preview: the pictures drawn with the preview go.
    spinner_.on(&LogoSpinner::environmentReady, [this] {
        frames_.clear();
        update();
    });
    // Called after the connection above, so that an environment that gets ready during the call is
    // not missed.
    if (spinner)
        spinner->prepare();
    follow();
    update();
    emit spinnerChanged();
}

void SpinningLogo::setCovered(bool covered) {
    if (covered == onShow_.covered())
        return;
    onShow_.setCovered(covered);
    emit coveredChanged();
}

void SpinningLogo::follow() {
    // A hidden or covered window keeps its items visible and would be drawn for nobody.
    shown_ = onShow_.shown();
    frame_.follow(shown_ && spinner_ && !spinner_->reduceMotion());
    // The scene graph used up the earlier request without drawing, so nothing would redraw the
    // item unless asked again.
    if (shown_ && missed_) {
        missed_ = false;
        update();
    }
}

void SpinningLogo::itemChange(ItemChange change, const ItemChangeData& data) {
    QQuickFramebufferObject::itemChange(change, data);
    // The window goes in before follow, which judges by it whether the item shows. It is null when
    // the item leaves its scene.
    if (change == ItemSceneChange)
        onShow_.setWindow(data.window);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        follow();
}

QQuickFramebufferObject::Renderer* SpinningLogo::createRenderer() const {
    return new LogoRenderer;
}

QSGNode* SpinningLogo::updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) {
    // Nobody would see a new picture: the one there stays until the logo shows again.
    if (!shown_) {
        missed_ = true;
        return node;
    }
    // Any API but OpenGL takes the CPU path, as the framebuffer renderer works with OpenGL alone.
    software_ =
        !window() || window()->rendererInterface()->graphicsApi() != QSGRendererInterface::OpenGL;
    if (!software_)
        return QQuickFramebufferObject::updatePaintNode(node, data);
    return SoftwarePicture::node(node, *this, [this](QSize pixels) {
        // A null image leaves the item without a node.
        if (!spinner_ || !spinner_->prepared())
            return QImage();
        const LogoMesh& mesh = *spinner_->mesh();
        const LogoEnvironment& environment = *spinner_->environment();
        if (spinner_->reduceMotion()) // one still picture at its own pose
            return LogoRaster::render(mesh, spinner_->camera(pixels), environment, pixels);
        // Remembered for tick, which asks for no redraw until the step differs.
        shownStep_ = LogoFrames::step(spinner_->angle());
        // Drawn at the step's own angle and not the spinner's exact one, so the picture kept for a
        // step does not depend on which frame drew it first.
        return frames_.picture(shownStep_, pixels, [&] {
            return LogoRaster::render(mesh, spinner_->camera(pixels, LogoFrames::angle(shownStep_)),
                                      environment, pixels);
        });
    });
}

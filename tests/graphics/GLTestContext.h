#pragma once

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <functional>
#include <memory>

// An OpenGL context of the default format on an offscreen surface, as Qt Quick makes one, and
// a way to draw into a framebuffer of a given size and read it back (top row first).
class GLTestContext {
public:
    GLTestContext() {
        surface_.create();
        context_.create();
        context_.makeCurrent(&surface_);
    }
    bool valid() const { return context_.isValid(); }

    QImage draw(QSize size, const std::function<void()>& paint,
                QOpenGLFramebufferObject::Attachment depth = QOpenGLFramebufferObject::NoAttachment,
                int samples = 0) {
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(depth);
        format.setSamples(samples);
        QOpenGLFramebufferObject fbo(size, format);
        fbo.bind();
        context_.functions()->glViewport(0, 0, size.width(), size.height());
        paint();
        fbo.release();
        if (samples == 0)
            return fbo.toImage();
        QOpenGLFramebufferObject resolved(size);
        QOpenGLFramebufferObject::blitFramebuffer(&resolved, &fbo);
        return resolved.toImage();
    }

private:
    QOffscreenSurface surface_;
    QOpenGLContext context_;
};

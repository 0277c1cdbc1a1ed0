#pragma once

#include "graphics/RouteUniforms.h"

#include <QOpenGLVertexArrayObject>
#include <QString>
#include <memory>

// The route shader in one OpenGL context: built on first use, then one full-view triangle per
// frame into the bound framebuffer. Draws nothing when the shader did not build.
class GLProgram;

class RouteProgram {
public:
    // The shader sources; tests give broken ones.
    explicit RouteProgram(QString vertex = QStringLiteral(":/shaders/route.vert"),
                          QString fragment = QStringLiteral(":/shaders/route.frag"));
    ~RouteProgram();

    // Clears the bound framebuffer to transparent and draws the frame over its viewport.
    void draw(const RouteUniforms& uniforms);
    // The shader built (false before the first draw).
    bool ready() const { return program_ != nullptr; }

private:
    QString vertex_, fragment_;
    bool tried_ = false;
    std::unique_ptr<GLProgram> program_;
    QOpenGLVertexArrayObject vao_;
};

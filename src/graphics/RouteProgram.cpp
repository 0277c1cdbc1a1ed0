/*
 * Draws the route field with OpenGL into the current context: each draw clears to transparent,
 * uploads the frame's uniforms and issues one triangle. The shaders are built on the first draw,
 * since that needs a current context.
 */
#include "graphics/RouteProgram.h"

#include "graphics/GLProgram.h"

#include <QOpenGLContext>

RouteProgram::RouteProgram(QString vertex, QString fragment)
    : vertex_(std::move(vertex)), fragment_(std::move(fragment)) {}

RouteProgram::~RouteProgram() = default;

void RouteProgram::draw(const RouteUniforms& r) {
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (!tried_) {
        // Set before the build, so a failed one is not retried every frame; the picture then stays
        // transparent.
        tried_ = true;
        program_ = GLProgram::build({QStringLiteral("route shader"), vertex_, fragment_});
        if (program_)
            vao_.create();
    }
    if (!program_)
        return;
    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_DEPTH_TEST);
    program_->use();
    gl->glUniform4fv(program_->uniform("u"), RouteScene::slotCount, r.u[0].data());
    gl->glUniform1f(program_->uniform("time"), r.time);
    gl->glUniform1f(program_->uniform("scale"), r.scale);
    gl->glUniform1f(program_->uniform("viewHeight"), r.viewHeight);
    gl->glUniform1i(program_->uniform("requestBase"), GLint(r.requestBase));
    gl->glUniform1f(program_->uniform("zeroBefore"), r.zeroBefore);
    // The array holds no attributes, but a core profile context draws nothing without one bound.
    QOpenGLVertexArrayObject::Binder binder(&vao_);
    gl->glDrawArrays(GL_TRIANGLES, 0, 3);
    gl->glUseProgram(0);
}

/*
 * Draws the logo mesh with its reflections in the current OpenGL context. The setters only store
 * shared pointers; draw() builds the shader on its first call, uploads a mesh or environment when
 * the stored one has changed, and renders once all three are there. Until then it leaves the
 * target cleared to transparent.
 */
#include "graphics/LogoProgram.h"

#include "graphics/GLProgram.h"
#include "graphics/LogoEnvironment.h"
#include "graphics/LogoMesh.h"

#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>

LogoProgram::LogoProgram() = default;

// GL calls need a current context, so the texture is deleted only when there is one.
LogoProgram::~LogoProgram() {
    if (texture_ && QOpenGLContext::currentContext())
        QOpenGLContext::currentContext()->functions()->glDeleteTextures(1, &texture_);
}

void LogoProgram::setMesh(std::shared_ptr<const LogoMesh> mesh) {
    mesh_ = std::move(mesh);
}

void LogoProgram::setEnvironment(std::shared_ptr<const LogoEnvironment> environment) {
    environment_ = std::move(environment);
}

// Turns true only through draw(), which does the uploads; calling the setters is not enough. A
// mesh without triangles keeps it false.
bool LogoProgram::ready() const {
    return program_ && vertexCount_ > 0 && texture_ != 0;
}

void LogoProgram::draw(const LogoCamera& camera) {
    QOpenGLExtraFunctions* gl = QOpenGLContext::currentContext()->extraFunctions();
    gl->glClearColor(0, 0, 0, 0);
    gl->glClearDepthf(1);
    // A depth clear obeys the depth mask, so writing must be on before glClear.
    gl->glDepthMask(GL_TRUE);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Set before building, so a shader that fails to build is not tried again on each frame.
    if (!tried_) {
        tried_ = true;
        program_ =
            GLProgram::build({QStringLiteral("logo shader"), QStringLiteral(":/shaders/logo.vert"),
                              QStringLiteral(":/shaders/logo.frag")});
        if (program_)
            vao_.create();
    }
    if (!program_)
        return;
    // Compares pointers, and holding the uploaded mesh keeps its address from being reused by a
    // new one. A null mesh leaves the last upload in use.
    if (mesh_ != uploadedMesh_ && mesh_) {
        uploadedMesh_ = mesh_;
        // The vertex array records the attribute layout and the buffer bound at that moment, so
        // the buffer can be released afterwards. A vertex is 24 bytes, with its normal at byte 12.
        QOpenGLVertexArrayObject::Binder binder(&vao_);
        if (!vertices_.isCreated())
            vertices_.create();
        vertices_.bind();
        vertices_.allocate(mesh_->vertices.data(), int(mesh_->vertices.size() * sizeof(float)));
        gl->glEnableVertexAttribArray(0);
        gl->glEnableVertexAttribArray(1);
        gl->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        gl->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                                  reinterpret_cast<void*>(3 * sizeof(float)));
        vertices_.release();
        vertexCount_ = mesh_->vertexCount();
    }
    if (environment_ != uploadedEnvironment_ && environment_) {
        uploadedEnvironment_ = environment_;
        if (!texture_)
            gl->glGenTextures(1, &texture_);
        gl->glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
        // Reads 512 × 256 × 6 texels of four floats, so texels() must hold that many. A later
        // environment replaces the contents under the same texture name.
        gl->glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA16F, LogoEnvironment::width,
                         LogoEnvironment::height, LogoEnvironment::slices, 0, GL_RGBA, GL_FLOAT,
                         environment_->texels().data());
        gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl->glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    }
    if (!ready())
        return;

    gl->glDisable(GL_BLEND);
    gl->glDisable(GL_CULL_FACE);
    gl->glEnable(GL_DEPTH_TEST);
    gl->glDepthFunc(GL_LESS);
    program_->use();
    // Uniforms go to the program in use, so use() comes first. Qt stores matrices by column, as GL
    // expects, hence no transposing.
    const QMatrix4x4 clip = camera.glClip();
    gl->glUniformMatrix4fv(program_->uniform("viewProjection"), 1, GL_FALSE, clip.constData());
    gl->glUniformMatrix4fv(program_->uniform("model"), 1, GL_FALSE, camera.model.constData());
    gl->glUniform3f(program_->uniform("camera"), camera.position.x(), camera.position.y(),
                    camera.position.z());
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D_ARRAY, texture_);
    gl->glUniform1i(program_->uniform("environment"), 0);
    {
        QOpenGLVertexArrayObject::Binder binder(&vao_);
        gl->glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    }
    // Blending and face culling stay off after this; a caller that needs them must turn them on
    // again.
    gl->glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    gl->glUseProgram(0);
    gl->glDisable(GL_DEPTH_TEST);
}

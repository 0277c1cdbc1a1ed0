#pragma once

#include "graphics/LogoCamera.h"

#include <QOpenGLBuffer>
#include <QOpenGLVertexArrayObject>
#include <memory>

class GLProgram;
class LogoEnvironment;
struct LogoMesh;

// The spinning logo in one OpenGL context: the program, the mesh's vertex buffer and the
// environment's texture array, made on first use, then the mesh drawn with depth into the
// bound framebuffer. Draws nothing (a transparent frame) until it has a program, a mesh and
// an environment.
class LogoProgram {
public:
    LogoProgram();
    ~LogoProgram();

    // Hands over the mesh and the environment; uploaded at the next draw.
    void setMesh(std::shared_ptr<const LogoMesh> mesh);
    void setEnvironment(std::shared_ptr<const LogoEnvironment> environment);

    // Clears colour and depth of the bound framebuffer and draws the logo.
    void draw(const LogoCamera& camera);
    bool ready() const;

private:
    bool tried_ = false;
    std::unique_ptr<GLProgram> program_;
    QOpenGLVertexArrayObject vao_;
    QOpenGLBuffer vertices_{QOpenGLBuffer::VertexBuffer};
    unsigned texture_ = 0;
    int vertexCount_ = 0;
    std::shared_ptr<const LogoMesh> mesh_, uploadedMesh_;
    std::shared_ptr<const LogoEnvironment> environment_, uploadedEnvironment_;
};

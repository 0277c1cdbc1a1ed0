#pragma once

#include <QOpenGLFunctions>
#include <QString>
#include <memory>

// A GLSL program built in the current OpenGL context from shader sources held in the app's
// resources. A program that does not build is reported once per process and name, as one line,
// and the caller draws nothing with it: the sources are fixed, so trying again every frame would
// only repeat the message.
class GLProgram {
public:
    struct Sources {
        QString name;             // for the message, e.g. "route shader"
        QString vertex, fragment; // resource paths
    };

    // Null when the program does not build.
    static std::unique_ptr<GLProgram> build(const Sources& sources);
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    void use();
    GLint uniform(const char* name);

private:
    explicit GLProgram(GLuint id) : id_(id) {}
    GLuint id_;
};

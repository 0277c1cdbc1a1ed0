/*
 * Reads, compiles and links a vertex and a fragment shader into one OpenGL program, and logs why
 * when that fails. Every GL call goes through gl(), which dereferences the current context, so one
 * must be current on the calling thread. build() carries one error string through its steps, and a
 * non-empty string stops the later ones.
 */
#include "graphics/GLProgram.h"

#include "graphics/GraphicsLog.h"

#include <QFile>
#include <QMutex>
#include <QOpenGLContext>
#include <set>

namespace {

QOpenGLFunctions* gl() {
    return QOpenGLContext::currentContext()->functions();
}

QByteArray read(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = "cannot read " + path;
        return {};
    }
    return file.readAll();
}

void report(const QString& name, QString error) {
    static QMutex mutex;
    // Shared by all threads, hence the mutex. Only the name is remembered, so a second failure
    // under the same name stays silent even if its error differs.
    static std::set<QString> reported;
    QMutexLocker lock(&mutex);
    if (!reported.insert(name).second)
        return;
    error = error.trimmed();
    error.replace(QLatin1Char('\n'), QLatin1String("; "));
    qCWarning(graphicsLog).noquote() << name + ": " + error;
}

QString shaderLog(GLuint shader) {
    GLint length = 0;
    gl()->glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so that the text is terminated even when the driver reports a log
    // length of 0.
    QByteArray log(std::max(length, 1), '\0');
    gl()->glGetShaderInfoLog(shader, length, nullptr, log.data());
    return QString::fromUtf8(log.constData());
}

GLuint compile(GLenum kind, const QByteArray& source, QString& error) {
    const GLuint shader = gl()->glCreateShader(kind);
    const char* text = source.constData();
    // A null length array makes GL read up to the terminating zero, which QByteArray keeps after
    // its data.
    gl()->glShaderSource(shader, 1, &text, nullptr);
    gl()->glCompileShader(shader);
    GLint ok = 0;
    gl()->glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = shaderLog(shader);
        gl()->glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<GLProgram> GLProgram::build(const Sources& sources) {
    QString error;
    const QByteArray vertexText = read(sources.vertex, error);
    const QByteArray fragmentText = error.isEmpty() ? read(sources.fragment, error) : QByteArray();
    GLuint vertex = 0, fragment = 0;
    if (error.isEmpty())
        vertex = compile(GL_VERTEX_SHADER, vertexText, error);
    if (error.isEmpty())
        fragment = compile(GL_FRAGMENT_SHADER, fragmentText, error);
    GLuint program = 0;
    if (error.isEmpty()) {
        program = gl()->glCreateProgram();
        gl()->glAttachShader(program, vertex);
        gl()->glAttachShader(program, fragment);
        gl()->glLinkProgram(program);
        GLint ok = 0;
        gl()->glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            GLint length = 0;
            gl()->glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            QByteArray log(std::max(length, 1), '\0');
            gl()->glGetProgramInfoLog(program, length, nullptr, log.data());
            error = QString::fromUtf8(log.constData());
            // A driver may refuse to link without a log; the message must still say something.
            if (error.trimmed().isEmpty())
                error = QStringLiteral("the program does not link");
            gl()->glDeleteProgram(program);
            program = 0;
        }
    }
    // Shaders attached to a linked program are only marked here and go when the program does, so
    // this serves success and failure alike.
    if (vertex)
        gl()->glDeleteShader(vertex);
    if (fragment)
        gl()->glDeleteShader(fragment);
    if (!program) {
        report(sources.name, error);
        return nullptr;
    }
    return std::unique_ptr<GLProgram>(new GLProgram(program));
}

GLProgram::~GLProgram() {
    // Without a current context gl() would dereference null, so no GL call is made then.
    if (QOpenGLContext::currentContext())
        gl()->glDeleteProgram(id_);
}

void GLProgram::use() {
    gl()->glUseProgram(id_);
}

// Gives −1 for a name that is not an active uniform, including one the GLSL compiler removed;
// glUniform calls ignore that location.
GLint GLProgram::uniform(const char* name) {
    return gl()->glGetUniformLocation(id_, name);
}

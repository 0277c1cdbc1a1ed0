#include "signin/WebSignInLibrary.h"

#include "platform/InstallLayout.h"
#include "signin/SignInLog.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>

QT_BEGIN_NAMESPACE
// Qt's own, which the web engine sets itself when it is linked into the program.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

using Entry = void (*)(const HiddenWebSignInSettings&, HiddenSignIn::Factory&);

// The web engine starts only with a GL context for its pages to share (without one it crashes).
// Qt makes one as the app starts when asked to share contexts, a tenth of a second under a
// software rasteriser; the app does not ask, and the context is made here, before the engine
// is loaded, as the engine makes it when it is linked into the program.
void shareGLContexts() {
    if (qt_gl_global_share_context())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

HiddenSignIn::Factory load(const QString& path, const HiddenWebSignInSettings& settings) {
    shareGLContexts();
    QLibrary library(path);
    // Every symbol now: one missing must fail here, not halfway through a sign-in.
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    auto made = reinterpret_cast<Entry>(library.resolve(WebSignInLibrary::entry));
    if (!made) {
        qCWarning(signInLog, "the web sign-in could not be loaded: %s",
                  qPrintable(library.errorString()));
        return {};
    }
    HiddenSignIn::Factory factory;
    made(settings, factory);
    return factory; // the library stays loaded: its pages may outlive any one attempt
}

} // namespace

namespace WebSignInLibrary {

QString defaultPath() {
    return InstallLayout::webSignInOf(QCoreApplication::applicationFilePath());
}

HiddenSignIn::Factory factory(const QString& path, HiddenWebSignInSettings settings) {
    auto loaded = std::make_shared<std::optional<HiddenSignIn::Factory>>();
    return [path, settings,
            loaded](const QString& email, const std::optional<QString>& searchPath,
                    std::function<void()> onFallback) -> std::shared_ptr<HiddenSignIn> {
        if (!*loaded)
            *loaded = load(path, settings);
        if (!**loaded)
            return nullptr;
        return (**loaded)(email, searchPath, std::move(onFallback));
    };
}

} // namespace WebSignInLibrary

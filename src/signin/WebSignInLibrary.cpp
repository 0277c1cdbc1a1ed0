#include "signin/WebSignInLibrary.h"

#include "platform/InstallLayout.h"
#include "signin/SignInLog.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

using Entry = void (*)(const HiddenWebSignInSettings&, HiddenSignIn::Factory&);

HiddenSignIn::Factory load(const QString& path, const HiddenWebSignInSettings& settings) {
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

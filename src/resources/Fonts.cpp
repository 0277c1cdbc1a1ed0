/*
 * Loads the five bundled weights and sets the application font inside a static initialiser, so the
 * work happens once and later calls return the stored result.
 */
#include "resources/Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>

namespace Fonts {

bool install() {
    static const bool loaded = [] {
        bool all = true;
        for (const char* weight : {"Light", "Regular", "Medium", "SemiBold", "Bold"}) {
            const QString path = QStringLiteral(":/fonts/Inter-%1.otf").arg(QLatin1String(weight));
            // The call stands before `&& all`, so one failed face, reported as -1, doesn't skip
            // the rest.
            all = QFontDatabase::addApplicationFont(path) >= 0 && all;
        }
        QFont font(family);
        font.setPixelSize(13);
        QGuiApplication::setFont(font);
        return all;
    }();
    return loaded;
}

} // namespace Fonts

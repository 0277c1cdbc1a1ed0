#include "graphics/GraphicsViews.h"

#include "graphics/LogoSpinner.h"
#include "graphics/RouteField.h"
#include "graphics/RouteTimeline.h"
#include "graphics/SpinningLogo.h"
#include "ui/ViewKit.h"

#include <QQmlEngine>

namespace GraphicsViews {

void install() {
    static const bool done = [] {
        ViewKit::install();
        qRegisterMetaType<RouteScene>();
        const char* uri = "Corvane.Graphics";
        qmlRegisterType<RouteField>(uri, 1, 0, "RouteField");
        qmlRegisterType<RouteTimeline>(uri, 1, 0, "RouteTimeline");
        qmlRegisterType<SpinningLogo>(uri, 1, 0, "SpinningLogo");
        qmlRegisterUncreatableType<LogoSpinner>(uri, 1, 0, "LogoSpinner",
                                                QStringLiteral("made with its owner"));
        return true;
    }();
    (void)done;
}

} // namespace GraphicsViews

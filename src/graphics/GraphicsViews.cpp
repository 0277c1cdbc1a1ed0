/*
 * Registers the graphics classes with QML so that files importing "Corvane.Graphics 1.0" can use
 * them. It has to run before such a file is loaded, or the import and its types are not found.
 */
#include "graphics/GraphicsViews.h"

#include "graphics/ConnectDriver.h"
#include "graphics/EvenColumn.h"
#include "graphics/LogoSpinner.h"
#include "graphics/PelmMarkItem.h"
#include "graphics/ProgressPageModel.h"
#include "graphics/RouteField.h"
#include "graphics/RouteTimeline.h"
#include "graphics/SpendTallyModel.h"
#include "graphics/SpinningLogo.h"
#include "graphics/StrategyLoopModel.h"

#include <QQmlEngine>

namespace GraphicsViews {

void install() {
    // The initialiser of a function-local static runs once, even if several threads arrive
    // together, so the registrations are not repeated.
    static const bool done = [] {
        // Lets a RouteScene travel in a QVariant, as a value type in QML properties does.
        qRegisterMetaType<RouteScene>();
        const char* uri = "Corvane.Graphics";
        qmlRegisterType<RouteField>(uri, 1, 0, "RouteField");
        qmlRegisterType<RouteTimeline>(uri, 1, 0, "RouteTimeline");
        qmlRegisterType<SpinningLogo>(uri, 1, 0, "SpinningLogo");
        qmlRegisterType<EvenColumn>(uri, 1, 0, "EvenColumn");
        qmlRegisterType<PelmMarkItem>(uri, 1, 0, "PelmMark");
        qmlRegisterType<StrategyLoopModel>(uri, 1, 0, "StrategyLoopModel");
        qmlRegisterType<SpendTallyModel>(uri, 1, 0, "SpendTallyModel");
        qmlRegisterType<ProgressPageModel>(uri, 1, 0, "ProgressPageModel");
        // QML may name these types and read their properties and enums, but creating one there
        // fails with the given message.
        qmlRegisterUncreatableType<LogoSpinner>(uri, 1, 0, "LogoSpinner",
                                                QStringLiteral("made with its owner"));
        qmlRegisterUncreatableType<ConnectDriver>(uri, 1, 0, "ConnectDriver",
                                                  QStringLiteral("owned by its page"));
        qmlRegisterUncreatableType<ProgressFlow>(uri, 1, 0, "ProgressFlow",
                                                 QStringLiteral("given by the onboarding flow"));
        return true;
    }();
    (void)done;
}

} // namespace GraphicsViews

/*
 * Installs the fonts, then registers the QML item types and two types that QML may name but not
 * create, all under one module URI and version. The QML engine must find these names when it loads
 * a file that imports the module, so install() has to run before that.
 */
#include "commandbar/CommandBarViews.h"

#include "commandbar/Capsule.h"
#include "commandbar/CommandBarView.h"
#include "commandbar/DeepSearchThreadView.h"
#include "commandbar/HarnessBadge.h"
#include "commandbar/SlackMark.h"
#include "deepsearch/DeepSearchMark.h"
#include "resources/Fonts.h"

#include <QQmlEngine>

namespace CommandBarViews {

void install() {
    // The initialiser of a function-local static runs once, so a repeated call skips the whole
    // block and registers nothing twice.
    static const bool done = [] {
        Fonts::install();
        const char* uri = "Corvane.CommandBar";
        qmlRegisterType<HarnessBadge>(uri, 1, 0, "HarnessBadge");
        qmlRegisterType<Capsule>(uri, 1, 0, "Capsule");
        qmlRegisterType<SlackMark>(uri, 1, 0, "SlackMark");
        qmlRegisterType<DeepSearchMark>(uri, 1, 0, "DeepSearchMark");
        qmlRegisterType<DeepSearchThreadView>(uri, 1, 0, "DeepSearchThreadView");
        qmlRegisterUncreatableType<CommandBarView>(uri, 1, 0, "CommandBarView",
                                                   QStringLiteral("made by the controller"));
        qmlRegisterUncreatableType<CommandBarModel>(uri, 1, 0, "CommandBarModel",
                                                    QStringLiteral("made by the controller"));
        return true;
    }();
    (void)done;
}

} // namespace CommandBarViews

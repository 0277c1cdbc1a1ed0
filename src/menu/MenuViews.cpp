#include "menu/MenuViews.h"

#include "menu/ActionRow.h"
#include "menu/ActivityIndicator.h"
#include "menu/AgentViews.h"
#include "menu/CardShadow.h"
#include "menu/Flag.h"
#include "menu/HarnessHover.h"
#include "menu/HoverKit.h"
#include "menu/KeyedListModel.h"
#include "menu/LoadingBarItem.h"
#include "menu/LumethLinkIcon.h"
#include "menu/MenuPanelModel.h"
#include "menu/MenuPreviewMarker.h"
#include "menu/MenuSizing.h"
#include "menu/MenuSurface.h"
#include "menu/Motion.h"
#include "menu/PanelMotion.h"
#include "menu/PanelSurface.h"
#include "menu/SnappyPopover.h"
#include "menu/Symbol.h"

#include <QQmlEngine>

namespace MenuViews {

void install() {
    static const bool done = [] {
        const char* uri = "Corvane.Menu";
        qmlRegisterType<MenuSurface>(uri, 1, 0, "MenuSurface");
        qmlRegisterType<PanelSurface>(uri, 1, 0, "PanelSurface");
        qmlRegisterType<CardShadow>(uri, 1, 0, "CardShadow");
        qmlRegisterType<SurfaceDrawnByWindow>(uri, 1, 0, "SurfaceDrawnByWindow");
        qmlRegisterType<LumethLinkIcon>(uri, 1, 0, "LumethLinkIcon");
        qmlRegisterType<Symbol>(uri, 1, 0, "Symbol");
        qmlRegisterType<LoadingBarItem>(uri, 1, 0, "LoadingBar");
        qmlRegisterType<ActivityIndicator>(uri, 1, 0, "ActivityIndicator");
        qmlRegisterType<SnappyPopover>(uri, 1, 0, "SnappyPopover");
        qmlRegisterType<MenuPreviewMarker>(uri, 1, 0, "MenuPreviewMarker");
        qmlRegisterType<Flag>(uri, 1, 0, "Flag");
        qmlRegisterType<HarnessHover>(uri, 1, 0, "HarnessHover");
        qmlRegisterType<ActionRow>(uri, 1, 0, "ActionRowRules");
        qmlRegisterType<PanelMotion>(uri, 1, 0, "PanelMotion");
        qmlRegisterUncreatableType<KeyedListModel>(uri, 1, 0, "KeyedListModel",
                                                   QStringLiteral("made by view models"));
        qmlRegisterUncreatableType<MenuSizing>(uri, 1, 0, "MenuSizing",
                                               QStringLiteral("made by the panel's host"));
        qmlRegisterUncreatableType<MenuPanelModel>(uri, 1, 0, "MenuPanelModel",
                                                   QStringLiteral("made by the menu bar"));
        qmlRegisterSingletonType<Motion>(uri, 1, 0, "Motion",
                                         [](QQmlEngine*, QJSEngine*) { return new Motion; });
        qmlRegisterSingletonType<HoverKit>(uri, 1, 0, "HoverKit",
                                           [](QQmlEngine*, QJSEngine*) { return new HoverKit; });
        AgentViews::install(uri);
        return true;
    }();
    (void)done;
}

} // namespace MenuViews

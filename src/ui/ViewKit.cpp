/*
 * Registers the kit's C++ types with the QML type system by hand, all under one URI and version
 * 1.0, after installing the fonts. Views that import the module find the types by the names given
 * here as strings, so renaming a class leaves QML untouched while changing a string breaks its
 * users.
 */
#include "ui/ViewKit.h"

#include "resources/Fonts.h"
#include "ui/ActivityIndicator.h"
#include "ui/CardShadow.h"
#include "ui/Colors.h"
#include "ui/FadedText.h"
#include "ui/Flag.h"
#include "ui/HarnessTile.h"
#include "ui/HoverDelay.h"
#include "ui/HoverKit.h"
#include "ui/KeyedListModel.h"
#include "ui/LoadingBarItem.h"
#include "ui/MenuPreviewMarker.h"
#include "ui/Metrics.h"
#include "ui/Motion.h"
#include "ui/PanelMotion.h"
#include "ui/PanelSurface.h"
#include "ui/PillControl.h"
#include "ui/PillThumb.h"
#include "ui/ReturnGlyph.h"
#include "ui/SnappyPopover.h"
#include "ui/Symbol.h"
#include "ui/Typeface.h"

#include <QQmlEngine>

namespace ViewKit {

void install() {
    // The initialiser of a local static runs once, and C++ makes other threads that arrive
    // meanwhile wait until it has finished. The value itself carries nothing.
    static const bool done = [] {
        Fonts::install();
        const char* uri = "Corvane.UI";
        qmlRegisterType<PanelSurface>(uri, 1, 0, "PanelSurface");
        qmlRegisterType<CardShadow>(uri, 1, 0, "CardShadow");
        qmlRegisterType<SurfaceDrawnByWindow>(uri, 1, 0, "SurfaceDrawnByWindow");
        qmlRegisterType<Symbol>(uri, 1, 0, "Symbol");
        // The QML name may differ from the class: this one is PillRules in QML, and LoadingBarItem
        // is LoadingBar.
        qmlRegisterType<PillControl>(uri, 1, 0, "PillRules");
        qmlRegisterType<PillThumb>(uri, 1, 0, "PillThumb");
        qmlRegisterType<LoadingBarItem>(uri, 1, 0, "LoadingBar");
        qmlRegisterType<ActivityIndicator>(uri, 1, 0, "ActivityIndicator");
        qmlRegisterType<SnappyPopover>(uri, 1, 0, "SnappyPopover");
        qmlRegisterType<MenuPreviewMarker>(uri, 1, 0, "MenuPreviewMarker");
        qmlRegisterType<Flag>(uri, 1, 0, "Flag");
        qmlRegisterType<PanelMotion>(uri, 1, 0, "PanelMotion");
        qmlRegisterType<HarnessTile>(uri, 1, 0, "HarnessTile");
        qmlRegisterType<HoverDelay>(uri, 1, 0, "HoverDelay");
        qmlRegisterType<FadedText>(uri, 1, 0, "FadedText");
        qmlRegisterType<ReturnGlyph>(uri, 1, 0, "ReturnGlyph");
        // QML can name this type but not create it; trying to gives the message below.
        qmlRegisterUncreatableType<KeyedListModel>(uri, 1, 0, "KeyedListModel",
                                                   QStringLiteral("made by view models"));
        // For the singletons QML calls the factory once per engine and the engine then owns the
        // object, so two engines never share an instance.
        qmlRegisterSingletonType<Motion>(uri, 1, 0, "Motion",
                                         [](QQmlEngine*, QJSEngine*) { return new Motion; });
        qmlRegisterSingletonType<HoverKit>(uri, 1, 0, "HoverKit",
                                           [](QQmlEngine*, QJSEngine*) { return new HoverKit; });
        qmlRegisterSingletonType<Colors>(uri, 1, 0, "Colors",
                                         [](QQmlEngine*, QJSEngine*) { return new Colors; });
        qmlRegisterSingletonType<Metrics>(uri, 1, 0, "Metrics",
                                          [](QQmlEngine*, QJSEngine*) { return new Metrics; });
        qmlRegisterSingletonType<Typeface>(uri, 1, 0, "Typeface",
                                           [](QQmlEngine*, QJSEngine*) { return new Typeface; });
        return true;
    }();
    (void)done;
}

} // namespace ViewKit

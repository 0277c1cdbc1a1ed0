#include "menu/MenuViews.h"

#include "menu/AccountRow.h"
#include "menu/ActionRow.h"
#include "menu/ActivityIndicator.h"
#include "menu/AgentViews.h"
#include "menu/CLIProblemCard.h"
#include "menu/CardShadow.h"
#include "menu/Flag.h"
#include "menu/HarnessHover.h"
#include "menu/HarnessTile.h"
#include "menu/HoverKit.h"
#include "menu/KeyedListModel.h"
#include "menu/LoadingBarItem.h"
#include "menu/LumethLinkIcon.h"
#include "menu/MenuBody.h"
#include "menu/MenuPanelModel.h"
#include "menu/MenuPreviewMarker.h"
#include "menu/MenuSizing.h"
#include "menu/MenuSurface.h"
#include "menu/ModelBreakdownList.h"
#include "menu/ModelCard.h"
#include "menu/ModelPicker.h"
#include "menu/ModelPickerRows.h"
#include "menu/Motion.h"
#include "menu/OtherHarnesses.h"
#include "menu/PanelMotion.h"
#include "menu/PanelSurface.h"
#include "menu/PelmMarkItem.h"
#include "menu/PelmSwitchIndicator.h"
#include "menu/SearchShortcutRow.h"
#include "menu/SelectorScrollState.h"
#include "menu/SettingsCard.h"
#include "menu/SettingsRow.h"
#include "menu/SideCardHost.h"
#include "menu/SigningInRow.h"
#include "menu/SnappyPopover.h"
#include "menu/SourceDetail.h"
#include "menu/SourceRow.h"
#include "menu/StatusGauge.h"
#include "menu/Symbol.h"
#include "menu/VistrelKeysRow.h"
#include "menu/WorkloadPicker.h"
#include "menu/WorkloadSettings.h"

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
        qmlRegisterType<HarnessTile>(uri, 1, 0, "HarnessTile");
        qmlRegisterType<PelmMarkItem>(uri, 1, 0, "PelmMark");
        qmlRegisterType<MenuBody>(uri, 1, 0, "MenuBody");
        qmlRegisterType<CLIProblemCard>(uri, 1, 0, "CLIProblemCardRules");
        qmlRegisterType<SigningInRow>(uri, 1, 0, "SigningInRowRules");
        qmlRegisterType<AccountRow>(uri, 1, 0, "AccountRowRules");
        qmlRegisterType<SettingsRow>(uri, 1, 0, "SettingsRowRules");
        qmlRegisterType<SourceRow>(uri, 1, 0, "SourceRowRules");
        qmlRegisterType<SourceDetail>(uri, 1, 0, "SourceDetailRules");
        qmlRegisterType<OtherHarnesses>(uri, 1, 0, "OtherHarnessesRules");
        qmlRegisterType<ModelBreakdownList>(uri, 1, 0, "ModelBreakdownRules");
        qmlRegisterType<ModelPicker>(uri, 1, 0, "ModelPickerRules");
        qmlRegisterType<SelectorScrollState>(uri, 1, 0, "SelectorScrollState");
        qmlRegisterType<ModelCard>(uri, 1, 0, "ModelCard");
        qmlRegisterType<WorkloadPicker>(uri, 1, 0, "WorkloadPickerRules");
        qmlRegisterType<WorkloadSettings>(uri, 1, 0, "WorkloadSettingsRules");
        qmlRegisterType<SideCardHost>(uri, 1, 0, "SideCardHost");
        qmlRegisterType<SettingsCard>(uri, 1, 0, "SettingsCardRules");
        qmlRegisterType<SearchShortcutRow>(uri, 1, 0, "SearchShortcutRowRules");
        qmlRegisterType<VistrelKeysRow>(uri, 1, 0, "VistrelKeysRowRules");
        qmlRegisterType<PelmSwitchIndicator>(uri, 1, 0, "PelmSwitchIndicator");
        qmlRegisterType<StatusGauge>(uri, 1, 0, "StatusGauge");
        qmlRegisterUncreatableType<ModelPickerRows>(uri, 1, 0, "ModelPickerRows",
                                                    QStringLiteral("made by the model picker"));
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

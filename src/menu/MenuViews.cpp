/*
 * Registers the panel's C++ classes with the QML engine, so that its QML files can import them by
 * name. Registration is process-wide, so install() must have run before any QML that imports the
 * module is loaded. The classes fall into two groups: those QML may instantiate itself, and those
 * it only receives from C++ and reads through. The agent rows' types join the same module through
 * AgentViews::install().
 */
#include "menu/MenuViews.h"

#include "companion/Companion.h"
#include "menu/agents/AgentViews.h"
#include "menu/models/ModelCard.h"
#include "menu/models/ModelPicker.h"
#include "menu/models/ModelPickerRows.h"
#include "menu/models/SelectorScrollState.h"
#include "menu/models/WorkloadPicker.h"
#include "menu/models/WorkloadSettings.h"
#include "menu/panel/AccountRow.h"
#include "menu/panel/ActionRow.h"
#include "menu/panel/CLIProblemCard.h"
#include "menu/panel/HarnessHover.h"
#include "menu/panel/LumethLinkIcon.h"
#include "menu/panel/MenuBody.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/panel/MenuSizing.h"
#include "menu/panel/MenuSurface.h"
#include "menu/panel/ModelBreakdownList.h"
#include "menu/panel/OtherHarnesses.h"
#include "menu/panel/SettingsRow.h"
#include "menu/panel/SideCardHost.h"
#include "menu/panel/SigningInRow.h"
#include "menu/panel/SourceDetail.h"
#include "menu/panel/SourceRow.h"
#include "menu/settings/PelmSwitchIndicator.h"
#include "menu/settings/SearchShortcutRow.h"
#include "menu/settings/SettingsCard.h"
#include "menu/settings/StatusGauge.h"
#include "menu/settings/VistrelKeysRow.h"
#include "menu/usage/HistorySectionChart.h"
#include "menu/usage/TokenRateCardModel.h"
#include "menu/usage/TokenRatePlotItem.h"
#include "menu/usage/UsageHistorySection.h"

#include <QQmlEngine>

namespace MenuViews {

void install() {
    // The initialiser of a function-local static runs once, on the first call, even if several
    // threads arrive together. Later calls find `done` set and register nothing again.
    static const bool done = [] {
        const char* uri = "Corvane.Menu";
        qmlRegisterType<MenuSurface>(uri, 1, 0, "MenuSurface");
        qmlRegisterType<LumethLinkIcon>(uri, 1, 0, "LumethLinkIcon");
        qmlRegisterType<HarnessHover>(uri, 1, 0, "HarnessHover");
        // The QML name is the string, which may differ from the class: ActionRow is known as
        // ActionRowRules, UsageHistorySection as UsageSectionModel. Renaming a class leaves the
        // QML files working, while changing its string breaks each file that uses it.
        qmlRegisterType<ActionRow>(uri, 1, 0, "ActionRowRules");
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
        qmlRegisterType<UsageHistorySection>(uri, 1, 0, "UsageSectionModel");
        qmlRegisterType<HistorySectionChart>(uri, 1, 0, "HistorySectionChartRules");
        qmlRegisterType<TokenRateCardModel>(uri, 1, 0, "TokenRateCardModel");
        qmlRegisterType<TokenRatePlotItem>(uri, 1, 0, "TokenRatePlot");
        // Uncreatable types are registered so that QML knows their properties, methods and enums
        // when C++ hands it an instance. Declaring one in a QML file fails with the given text as
        // the error.
        qmlRegisterUncreatableType<ModelPickerRows>(uri, 1, 0, "ModelPickerRows",
                                                    QStringLiteral("made by the model picker"));
        qmlRegisterUncreatableType<MenuSizing>(uri, 1, 0, "MenuSizing",
                                               QStringLiteral("made by the panel's host"));
        qmlRegisterUncreatableType<MenuPanelModel>(uri, 1, 0, "MenuPanelModel",
                                                   QStringLiteral("made by the menu bar"));
        // Called inside the guarded initialiser because AgentViews::install() has no guard of its
        // own; the shared uri puts its types in the same module.
        AgentViews::install(uri);
        return true;
    }();
    (void)done;
}

} // namespace MenuViews

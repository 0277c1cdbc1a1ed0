#include "menu/MenuViews.h"

#include "charts/ChartViews.h"
#include "companion/Companion.h"
#include "menu/AccountRow.h"
#include "menu/ActionRow.h"
#include "menu/AgentViews.h"
#include "menu/CLIProblemCard.h"
#include "menu/HarnessHover.h"
#include "menu/HistorySectionChart.h"
#include "menu/LumethLinkIcon.h"
#include "menu/MenuBody.h"
#include "menu/MenuPanelModel.h"
#include "menu/MenuSizing.h"
#include "menu/MenuSurface.h"
#include "menu/ModelBreakdownList.h"
#include "menu/ModelCard.h"
#include "menu/ModelPicker.h"
#include "menu/ModelPickerRows.h"
#include "menu/OtherHarnesses.h"
#include "menu/PelmMarkItem.h"
#include "menu/PelmSwitchIndicator.h"
#include "menu/SearchShortcutRow.h"
#include "menu/SelectorScrollState.h"
#include "menu/SettingsCard.h"
#include "menu/SettingsRow.h"
#include "menu/SideCardHost.h"
#include "menu/SigningInRow.h"
#include "menu/SourceDetail.h"
#include "menu/SourceRow.h"
#include "menu/StatusGauge.h"
#include "menu/TokenRateCardModel.h"
#include "menu/TokenRatePlotItem.h"
#include "menu/UsageHistorySection.h"
#include "menu/VistrelKeysRow.h"
#include "menu/WorkloadPicker.h"
#include "menu/WorkloadSettings.h"

#include <QQmlEngine>

namespace MenuViews {

void install() {
    static const bool done = [] {
        ChartViews::install();
        const char* uri = "Corvane.Menu";
        qmlRegisterType<MenuSurface>(uri, 1, 0, "MenuSurface");
        qmlRegisterType<LumethLinkIcon>(uri, 1, 0, "LumethLinkIcon");
        qmlRegisterType<HarnessHover>(uri, 1, 0, "HarnessHover");
        qmlRegisterType<ActionRow>(uri, 1, 0, "ActionRowRules");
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
        qmlRegisterType<UsageHistorySection>(uri, 1, 0, "UsageSectionModel");
        qmlRegisterType<HistorySectionChart>(uri, 1, 0, "HistorySectionChartRules");
        qmlRegisterType<TokenRateCardModel>(uri, 1, 0, "TokenRateCardModel");
        qmlRegisterType<TokenRatePlotItem>(uri, 1, 0, "TokenRatePlot");
        qmlRegisterUncreatableType<ModelPickerRows>(uri, 1, 0, "ModelPickerRows",
                                                    QStringLiteral("made by the model picker"));
        qmlRegisterUncreatableType<MenuSizing>(uri, 1, 0, "MenuSizing",
                                               QStringLiteral("made by the panel's host"));
        qmlRegisterUncreatableType<MenuPanelModel>(uri, 1, 0, "MenuPanelModel",
                                                   QStringLiteral("made by the menu bar"));
        AgentViews::install(uri);
        return true;
    }();
    (void)done;
}

} // namespace MenuViews

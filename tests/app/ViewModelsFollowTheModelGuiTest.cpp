/*
 * Crosses a table of view models with a table of sub-model signals and counts how often each
 * CompanionWatch fires. For each view model the test builds a fresh holder, collects the watches
 * found below it in the QObject tree, hooks a counter to each, and raises every announcement
 * twice. The counters must still read zero before the event loop turns and exactly one after it.
 * One Companion and one MenuPanelModel serve the whole run, so only ownership by the holder tells
 * one view model's watches from another's.
 */
#include "charts/GroupByPickerModel.h"
#include "charts/HarnessUsageChartModel.h"
#include "charts/HistoryLegendModel.h"
#include "charts/HistoryLineModel.h"
#include "charts/ProductSpendChartViewModel.h"
#include "charts/RangePickerModel.h"
#include "companion/Account.h"
#include "companion/AppSettings.h"
#include "companion/CLIGateway.h"
#include "companion/Companion.h"
#include "companion/CompanionWatch.h"
#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"
#include "companion/MenuSignIn.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelRows.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/SpendReads.h"
#include "companion/UsageCharts.h"
#include "companion/UsageReads.h"
#include "companion/Workloads.h"
#include "menu/agents/CleanHarnessRowModel.h"
#include "menu/agents/HarnessDetailModel.h"
#include "menu/agents/HarnessRowGroupModel.h"
#include "menu/agents/RestartAppControlModel.h"
#include "menu/agents/RestartPromptsModel.h"
#include "menu/agents/RestartSessionRowModel.h"
#include "menu/models/ModelCard.h"
#include "menu/models/ModelPickerPreparation.h"
#include "menu/models/WorkloadSettings.h"
#include "menu/panel/MenuBody.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/panel/SideCardHost.h"
#include "menu/settings/SearchShortcutRowModel.h"
#include "menu/settings/SettingsCardModel.h"
#include "menu/settings/VistrelKeysRowModel.h"
#include "menu/usage/HistorySectionChartModel.h"
#include "menu/usage/UsageHistorySectionModel.h"
#include "sessions/RestartController.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/ViewTestEnvironment.h"
#include "workload/WorkloadEditorModel.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Every view model follows the central model through its one watch: whichever sub-model
// announces, each view model is told once in the next turn, however often it was announced.

namespace {

// The signal is emitted from outside its sub-model and no value is altered, so what the test
// counts is the notification alone.
struct Announcement {
    const char* name;
    std::function<void(Companion&)> announce;
};

// The lambdas capture nothing and receive the Companion when called, so the table can be built
// before any model exists. One field stands for its whole sub-model here; the other fields are not
// exercised.
const std::vector<Announcement> announcements{
    {"account",
     [](Companion& c) {
         emit c.account().changed(Account::Field::status);
     }},
    {"settings",
     [](Companion& c) {
         emit c.settings().changed(AppSettings::Field::statusDisplay);
     }},
    {"gateway",
     [](Companion& c) {
         emit c.gateway().changed(CLIGateway::Field::cliProblem);
     }},
    {"refresh loop",
     [](Companion& c) {
         emit c.refreshLoop().changed(RefreshLoop::Field::refreshing);
     }},
    {"selection",
     [](Companion& c) {
         emit c.selection().changed(HistorySelection::Field::historyMetric);
     }},
    {"panel",
     [](Companion& c) {
         emit c.panel().changed(PanelState::Field::notice);
     }},
    {"workloads",
     [](Companion& c) {
         emit c.workloads().changed(Workloads::Field::searchText);
     }},
    {"model catalogs",
     [](Companion& c) {
         emit c.modelCatalogs().changed(ModelCatalogs::Field::pickerErrors);
     }},
    {"harness actions",
     [](Companion& c) {
         emit c.harnessActions().changed(HarnessActions::Field::harnesses);
     }},
    {"menu sign-in",
     [](Companion& c) {
         // Unlike its neighbours, this signal carries no field.
         emit c.menuSignIn().changed();
     }},
    {"restarts",
     [](Companion& c) {
         emit c.restarts().changed(RestartController::Field::restartNote);
     }},
    {"usage",
     [](Companion& c) {
         emit c.usage().changed(UsageReads::Field::usage);
     }},
    {"spend",
     [](Companion& c) {
         emit c.spend().changed(SpendReads::Field::aiSpend);
     }},
    {"charts",
     [](Companion& c) {
         emit c.charts().changed(UsageCharts::Field::charts);
     }},
    {"rows",
     [](Companion& c) {
         emit c.rows().changed(PanelRows::Field::rows);
     }},
};

// One view model (with what it needs around it), made over the model as the views make it.
struct ViewModel {
    const char* name;
    // Whatever this makes has to hang below the holder: the test finds watches through the
    // holder's children, and the holder's destruction is what frees the objects.
    std::function<void(QObject& holder, Companion& c, MenuPanelModel& panel)> make;
};

// Fits a type that is built with just a parent and given the model afterwards. The parent owns the
// new object, so the bare pointer can be dropped.
template <typename T> void over(QObject& holder, Companion& c) {
    (new T(&holder))->setCompanion(&c);
}

const std::vector<ViewModel> viewModels{
    {"menu body",
     [](QObject& h, Companion&, MenuPanelModel& p) {
         (new MenuBody(&h))->setPanel(&p);
     }},
    {"panel model",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         // A second panel model beside the shared one, which has no place under the holder, so the
         // search for watches would not reach it.
         new MenuPanelModel(c, &h);
     }},
    {"side card host",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<SideCardHost>(h, c);
     }},
    {"usage section",
     [](QObject& h, Companion&, MenuPanelModel& p) {
         // The section gets its panel before the chart model is attached to it. Both are children
         // of the holder, so watches below either one are counted.
         auto* section = new UsageHistorySectionModel(&h);
         section->setPanel(&p);
         (new HistorySectionChartModel(&h))->setSection(section);
     }},
    {"agent row",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<CleanHarnessRowModel>(h, c);
     }},
    {"agent detail",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<HarnessDetailModel>(h, c);
     }},
    {"agent group",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<HarnessRowGroupModel>(h, c);
     }},
    {"restart row",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<RestartSessionRowModel>(h, c);
     }},
    {"restart app",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<RestartAppControlModel>(h, c);
     }},
    {"restart prompts",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<RestartPromptsModel>(h, c);
     }},
    {"settings card",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<SettingsCardModel>(h, c);
     }},
    {"shortcut row",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<SearchShortcutRowModel>(h, c);
     }},
    {"keys row",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<VistrelKeysRowModel>(h, c);
     }},
    {"model card",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<ModelCard>(h, c);
     }},
    {"workload settings",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<WorkloadSettings>(h, c);
     }},
    {"picker preparation",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         // Takes the model in its constructor, so over() does not fit; the parent still goes last.
         new ModelPickerPreparation(c, &h);
     }},
    {"group-by",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<GroupByPickerModel>(h, c);
     }},
    {"harness chart",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<HarnessUsageChartModel>(h, c);
     }},
    {"legend",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<HistoryLegendModel>(h, c);
     }},
    {"line",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<HistoryLineModel>(h, c);
     }},
    {"product chart",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<ProductSpendChartViewModel>(h, c);
     }},
    {"range picker",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         over<RangePickerModel>(h, c);
     }},
    {"workload editor",
     [](QObject& h, Companion& c, MenuPanelModel&) {
         new WorkloadEditorModel(c, QStringLiteral("codex"), std::nullopt, &h);
     }},
};

TEST(ViewModelsFollowTheModel, EachIsToldOnceInTheNextTurnWhicheverSubModelAnnounced) {
    TestEnvironment::pinLocale();
    ViewTestEnvironment env;
    // Declared before the panel and the holders, so it outlives everything that refers to it.
    Companion companion(Companion::PreviewTag{}, PreviewFixture::load());
    MenuPanelModel panel(companion);
    for (const ViewModel& view : viewModels) {
        SCOPED_TRACE(view.name);
        // Lives for one pass of the loop: its end deletes this view model with its watches before
        // the next one is made.
        QObject holder;
        view.make(holder, companion, panel);
        const QList<CompanionWatch*> watches = holder.findChildren<CompanionWatch*>();
        // With no watches the counter vector would be empty and every comparison below would pass
        // without checking a thing.
        ASSERT_FALSE(watches.isEmpty());
        std::vector<int> told(std::size_t(watches.size()), 0);
        for (qsizetype i = 0; i < watches.size(); ++i) {
            EXPECT_EQ(watches[i]->companion(), &companion);
            // The holder is the receiver context, so the connection ends with it. Each watch has
            // its own slot in the counters, which shows up one that stays silent beside others
            // that fire.
            QObject::connect(watches[i], &CompanionWatch::changed, &holder,
                             [&told, i] { ++told[std::size_t(i)]; });
        }
        // A notification still pending here would otherwise run into the first announcement's
        // count.
        nextTurn(); // what making it announced
        for (const Announcement& a : announcements) {
            SCOPED_TRACE(a.name);
            std::fill(told.begin(), told.end(), 0);
            // Two emits in the same turn, with no event loop between them, are what puts the
            // merging to the test.
            a.announce(companion);
            a.announce(companion);
            // Still zero: a watch that passed the signal straight on would already show 2 here.
            EXPECT_EQ(told, std::vector<int>(told.size(), 0));
            nextTurn();
            // With two watches the counters go from {0, 0} to {1, 1}. A result of {2, 2} would
            // mean one notice per emit, and {1, 0} a watch that missed this sub-model.
            EXPECT_EQ(told, std::vector<int>(told.size(), 1));
        }
    }
}

} // namespace

#include "StandInMenuBar.h"
#include "app/AppInstance.h"
#include "app/AppUpdater.h"
#include "app/MenuController.h"
#include "app/SearchSetupWiring.h"
#include "app/WorkloadEditorWiring.h"
#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/PanelState.h"
#include "companion/RefreshLoop.h"
#include "companion/Workloads.h"
#include "menu/panel/MenuPanelHost.h"
#include "platform/StatusStrip.h"
#include "search/SearchSetupWindow.h"
#include "support/FakeScheduler.h"
#include "support/StandInLog.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

// The running app over the stand-in CLI, wired as it starts: from the status strip, an agent's
// model card and a workload's "Edit" open the workload editor; a click on a weight's bar and
// "Save" change the stand-in's workload, and the model card then shows the new weights. An
// update's relaunch waits while the editor or the search setup window is open.

namespace {

using namespace std::chrono_literals;

const QString agent = QStringLiteral("codex");

// An item of a shown window other than the panel.
QQuickItem* beside(const QQuickWindow& panel, const std::function<bool(QQuickItem*)>& test) {
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        auto* q = qobject_cast<QQuickWindow*>(w);
        if (q && q != &panel && q->isExposed())
            if (QQuickItem* found = find(q->contentItem(), test))
                return found;
    }
    return nullptr;
}

// Clicks the item once it is shown and has stopped moving (a card that pops in or a window that
// grows to its content moves it), until the click has taken.
bool clickUntil(const std::function<QQuickItem*()>& item, const std::function<bool()>& taken) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        QQuickItem* target = nullptr;
        QPoint last(-1, -1);
        int still = 0;
        const bool steady = waitUntil(
            [&] {
                target = item();
                const QPoint now = target ? centre(target) : QPoint(-1, -1);
                still = target && now == last ? still + 1 : 0;
                last = now;
                return still >= 20;
            },
            30s);
        if (steady && click(centre(target)) && waitUntil(taken, 5s))
            return true;
    }
    return taken();
}

class WorkloadEditX11Test : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::pinLocale("en_US");
        TestEnvironment::setEnv("PELM_STANDIN_HOME", standIn.toStdString());
        TestEnvironment::setEnv("PELM_STANDIN_NO_AGENT_FILES", "1");
        // The delegate and its parts as the app puts them together.
        MenuController::Parts parts;
        parts.startMenuBar = MenuBar::starter(menuBar);
        MenuBar::wirePanel(parts, menuBar);
        WorkloadEditorWiring::wire(parts, menuBar);
        parts.openSearchSetup = [this] {
            return SearchSetupWiring::open(menuBar ? menuBar->companion() : nullptr);
        };
        parts.searchSetupOpen = SearchSetupWiring::isOpen;
        // What stays outside this test: alerts, telemetry, the process's end.
        parts.alert = [](const QString&, const QString&) {
        };
        parts.ask = [](const QString&, const QString&) {
            return false;
        };
        parts.moveOffer = [](const std::function<void()>&) {
            return false;
        };
        parts.record = [](const QString&, const TelemetryFields&, TelemetryLevel) {
        };
        parts.writeError = [](const QString&) {
        };
        parts.exit = [](int) {
        };
        parts.terminateApplication = [] {
        };
        controller = std::make_unique<MenuController>(
            AppInstance::acquire(TestEnvironment::home() + "/state",
                                 {"CorvaneMenuBar", "--cli", TestEnvironment::pelm()}, nullptr),
            parts, updater, scheduler, ::getuid());
        controller->applicationDidFinishLaunching();
        ASSERT_TRUE(menuBar && menuBar->companion());
    }
    void TearDown() override {
        // An editor a failed test left open goes with it.
        if (WorkloadEditorController* open = WorkloadEditorWiring::current())
            open->window().close();
        if (SearchSetupWindow* open = searchSetup())
            open->close();
        if (!menuBar || !menuBar->companion())
            return;
        Companion& companion = *menuBar->companion();
        companion.shutdown();
        waitUntil([&] {
            return !companion.refreshLoop().refreshing() && !companion.harnessActions().busy() &&
                   companion.gateway().runsInFlight() == 0;
        });
    }

    // Opens the panel and the agent's model card, and expands the workload in it.
    QQuickItem* workloadCard(const QString& workload) {
        openCard();
        Companion& companion = *menuBar->companion();
        const QQuickWindow& panel = menuBar->panel()->window();
        EXPECT_TRUE(
            clickUntil([&] { return beside(panel, text(workload)); },
                       [&] { return companion.workloads().expandedWorkload().has_value(); }));
        QQuickItem* edit = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (edit = beside(panel, text("Edit"))); }, 30s));
        return edit;
    }
    // Opens the panel and the agent's model card beside it.
    void openCard() {
        Companion& companion = *menuBar->companion();
        StatusStrip* strip = menuBar->item()->strip();
        EXPECT_TRUE(click(strip->frameGeometry().center()));
        EXPECT_TRUE(waitUntil([&] { return menuBar->panel() != nullptr; }, 30s));
        MenuPanelHost& host = *menuBar->panel();
        EXPECT_TRUE(waitUntil([&] { return host.visible() && host.window().isExposed(); }, 30s));
        QQuickItem* button = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                QQuickItem* row = find(host.root(), [](QQuickItem* i) {
                    return i->objectName() == "agentRow" &&
                           i->property("harness").toString() == agent;
                });
                button =
                    row ? find(row, [](QQuickItem* i) { return i->objectName() == "modelButton"; })
                        : nullptr;
                return button && !host.opening() &&
                       host.window().geometry().contains(centre(button));
            },
            30s));
        EXPECT_TRUE(
            clickUntil([&] { return button; },
                       [&] { return companion.panel().extensionMode() == "model:" + agent; }));
    }
    bool ready() {
        Companion& companion = *menuBar->companion();
        StatusStrip* strip = menuBar->item()->strip();
        return strip && waitUntil([&] { return strip->isExposed(); }, 30s) &&
               waitUntil(
                   [&] {
                       return companion.account().connected() &&
                              !companion.refreshLoop().refreshing();
                   },
                   30s);
    }
    static SearchSetupWindow* searchSetup() {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (auto* window = qobject_cast<SearchSetupWindow*>(w); window && window->isVisible())
                return window;
        return nullptr;
    }
    QStringList edits() const {
        QStringList out;
        for (const QStringList& words : StandInLog::commands(standIn))
            if (words.mid(0, 2) == QStringList{"workloads", "edit"})
                out << words.join(' ');
        return out;
    }

    QString standIn = TestEnvironment::home() + "/standin";
    FakeScheduler scheduler;
    AppUpdater updater{nullptr, {}, scheduler, [](auto&&...) {
                       }};
    std::unique_ptr<MenuBar> menuBar;
    std::unique_ptr<MenuController> controller;
};

TEST_F(WorkloadEditX11Test, AWeightChangedInTheEditorIsSavedAndShownInTheModelCard) {
    ASSERT_TRUE(ready());

    // "Edit" on the workload's settings opens the editor, and the panel goes.
    QQuickItem* edit = workloadCard("Bench weighted");
    ASSERT_TRUE(edit);
    ASSERT_TRUE(clickUntil([&] { return edit; },
                           [&] { return WorkloadEditorWiring::current() != nullptr; }));
    WorkloadWindow& window = WorkloadEditorWiring::current()->window();
    ASSERT_TRUE(waitUntil([&] { return window.isExposed() && window.placed(); }, 30s));
    EXPECT_EQ(window.title(), "Edit Bench weighted");
    EXPECT_TRUE(waitUntil([&] { return !menuBar->panel()->visible(); }));

    // An update staged meanwhile does not relaunch the app under the open editor.
    int relaunches = 0;
    EXPECT_TRUE(updater.shouldPostponeRelaunch([&] { ++relaunches; }));

    // A click at four fifths of the first weight's bar gives it 80; the other keeps the rest.
    QQuickItem* slider = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            slider = find(window.contentItem(),
                          [](QQuickItem* i) { return i->objectName() == "weightSlider"; });
            return slider && !window.animating();
        },
        30s));
    const QPoint at = slider->mapToGlobal(QPointF(slider->width() * 0.8, 26)).toPoint();
    ASSERT_TRUE(click(at));
    const auto weights = [&] {
        std::vector<int> out;
        for (const auto& w : WorkloadEditorWiring::current()->model().draft().weights)
            out.push_back(w.weight);
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return weights() == std::vector<int>{80, 20}; }, 10s));

    Companion& companion = *menuBar->companion();
    const auto saving = [&] {
        return companion.workloads().savingWorkload() || !WorkloadEditorWiring::current();
    };
    ASSERT_TRUE(clickUntil(
        [&] {
            return find(window.contentItem(),
                        [](QQuickItem* i) { return i->objectName() == "saveButton"; });
        },
        saving));
    ASSERT_TRUE(waitUntil([&] { return WorkloadEditorWiring::current() == nullptr; }, 30s))
        << edits().join('\n').toStdString();
    EXPECT_EQ(edits(), QStringList{R"(workloads edit wl_bench_weighted --json={"benchmarks":[)"
                                   R"({"benchmark_id":"swe_bench_verified","weight":80},)"
                                   R"({"benchmark_id":"terminal_bench","weight":20}]})"});

    // With the editor closed, the postponed relaunch goes at its next try.
    EXPECT_EQ(relaunches, 0);
    ASSERT_TRUE(waitUntil([&] { return !controller->isBusy(); }));
    scheduler.advance(30s);
    EXPECT_EQ(relaunches, 1);

    // The card shows the saved weights.
    ASSERT_TRUE(workloadCard("Bench weighted"));
    EXPECT_TRUE(waitUntil(
        [&] {
            const QQuickWindow& panel = menuBar->panel()->window();
            return beside(panel, text("80%")) && beside(panel, text("20%"));
        },
        30s));
}

// The search switch turned on before search was ever set up opens the setup window; an update
// staged meanwhile waits until the window is closed and the app is idle.
TEST_F(WorkloadEditX11Test, AnUpdatesRelaunchWaitsWhileTheSearchSetupWindowIsOpen) {
    ASSERT_TRUE(ready());
    menuBar->companion()->commands().setSearch(true);
    ASSERT_TRUE(waitUntil([&] { return searchSetup() && searchSetup()->isExposed(); }, 30s));
    int relaunches = 0;
    EXPECT_TRUE(updater.shouldPostponeRelaunch([&] { ++relaunches; }));
    scheduler.advance(30s);
    EXPECT_EQ(relaunches, 0);

    searchSetup()->close();
    ASSERT_TRUE(waitUntil([&] { return !SearchSetupWiring::isOpen(); }));
    ASSERT_TRUE(waitUntil([&] { return !controller->isBusy(); }));
    scheduler.advance(30s);
    EXPECT_EQ(relaunches, 1);
}

TEST_F(WorkloadEditX11Test, CreateAWorkloadOpensOneEditorForANewWorkload) {
    ASSERT_TRUE(ready());
    openCard();
    const QQuickWindow& panel = menuBar->panel()->window();
    ASSERT_TRUE(clickUntil([&] { return beside(panel, text("Create a workload")); },
                           [&] { return WorkloadEditorWiring::current() != nullptr; }));
    WorkloadEditorController* editor = WorkloadEditorWiring::current();
    ASSERT_TRUE(waitUntil([&] { return editor->window().isExposed(); }, 30s));
    EXPECT_EQ(editor->window().title(), "Create a workload");
    EXPECT_FALSE(editor->model().editing());

    // Another request, for any harness or workload, only brings this one to the front.
    menuBar->companion()->commands().editWorkload("claude-code", std::nullopt);
    EXPECT_EQ(WorkloadEditorWiring::current(), editor);
    int editors = 0;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        editors += qobject_cast<WorkloadWindow*>(w) != nullptr;
    EXPECT_EQ(editors, 1);

    // Escape is Cancel: the window closes and the editor is gone.
    ASSERT_TRUE(waitUntil([&] { return editor->window().isActive(); }, 10s));
    QProcess::execute(QStringLiteral("xdotool"), {"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return WorkloadEditorWiring::current() == nullptr; }, 10s));
}

} // namespace

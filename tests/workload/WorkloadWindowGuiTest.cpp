#include "companion/Companion.h"
#include "graphics/RouteSchedule.h"
#include "support/QtPrinters.h"
#include "support/QuickInput.h"
#include "support/Wait.h"
#include "ui/Colors.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <gtest/gtest.h>

// The editor's window and page as a person sees them, over a preview companion whose catalogs
// the test sets, drawn by the software renderer.

namespace {

using Strategy = WorkloadDraft::Strategy;

class WorkloadWindowGuiTest : public ::testing::Test {
protected:
    WorkloadWindowGuiTest() {
        PreviewFixture::Snapshot sample = PreviewFixture::load();
        sample.modelChoices.clear();
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, sample);
        BenchmarkOptions options;
        options.maxSelections = 3;
        options.data = {{"swe", "SWE-bench Verified"}, {"term", "Terminal-Bench"}};
        companion->workloads().setBenchmarkOptions(options);
    }

    WorkloadEditorController& open(std::optional<WorkloadDetail> editing = {}) {
        controller = std::make_unique<WorkloadEditorController>(
            *companion, "codex", std::move(editing), [this] { return now; });
        controller->onClose = [this] {
            ++closes;
        };
        controller->show();
        EXPECT_TRUE(waitUntil([&] { return window().isExposed(); }));
        settle();
        return *controller;
    }
    WorkloadWindow& window() { return controller->window(); }
    WorkloadEditorModel& model() { return controller->model(); }
    void settle() {
        // Queued height reports and layout passes.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QQuickItem* named(const QString& name) {
        return QuickInput::find(window().contentItem(),
                                [&](QQuickItem* i) { return i->objectName() == name; });
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, code, modifiers);
            QCoreApplication::sendEvent(&window(), &event);
        }
    }
    static WorkloadDetail bench() {
        WorkloadDetail detail;
        detail.id = "wl_bench";
        detail.name = "Daily";
        detail.harnessStrategy = "benchmark";
        detail.benchmarks = std::vector<WorkloadDetail::Benchmark>{{"swe", 50}, {"term", 30}};
        return detail;
    }

    double now = 1000;
    std::unique_ptr<Companion> companion;
    std::unique_ptr<WorkloadEditorController> controller;
    int closes = 0;
};

TEST_F(WorkloadWindowGuiTest, TheWeightBarIsYellowUpToItsWeight) {
    open(bench());
    EXPECT_EQ(window().title(), "Edit Daily");
    QQuickItem* slider = named("weightSlider");
    ASSERT_TRUE(slider);
    const auto sample = [&](double fraction) {
        const QImage image = window().grabWindow();
        const QPointF at = slider->mapToScene(QPointF(slider->width() * fraction, 4));
        return image.pixelColor(at.toPoint());
    };
    const QColor yellow = Colors::pelmYellow();
    EXPECT_EQ(sample(0.3), yellow); // the first row holds 65 %
    EXPECT_NE(sample(0.8), yellow);
}

} // namespace

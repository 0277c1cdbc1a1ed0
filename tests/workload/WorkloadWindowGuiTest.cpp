/*
 * Opens the real editor window and acts on it with key events, clicks, invoked QML methods and
 * direct draft changes, then checks the draft, the drawn pixels, item visibility and the count of
 * closes. The tests fill the companion's catalogs before they call open(), and the new draft takes
 * its defaults from them. Results that need the event loop, such as repaints, activation and
 * window states, are polled with waitUntil; key events are delivered at once.
 */
#include "EditorTestKit.h"
#include "companion/Companion.h"
#include "companion/ModelCatalogs.h"
#include "companion/Workloads.h"
#include "graphics/RouteSchedule.h"
#include "support/QtPrinters.h"
#include "support/QuickInput.h"
#include "support/Wait.h"
#include "ui/Colors.h"
#include "workload/ChooserConfig.h"
#include "workload/NameFieldModel.h"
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

class WorkloadWindowGuiTest : public EditorTestKit::WindowTest {
protected:
    // Runs before any test opens a window. The ids match those in bench(), so its rows refer to
    // known benchmarks.
    WorkloadWindowGuiTest() {
        BenchmarkOptions options;
        options.maxSelections = 3;
        options.data = {{"swe", "SWE-bench Verified"}, {"term", "Terminal-Bench"}};
        companion->workloads().setBenchmarkOptions(options);
    }
    // Items are known by their objectName from QML, so renaming one there breaks the lookup.
    // Assert the result before using it.
    QQuickItem* named(const QString& name) {
        return QuickInput::find(window().contentItem(),
                                [&](QQuickItem* i) { return i->objectName() == name; });
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            // sendEvent delivers before it returns, so the event may live on the stack and a test
            // can check the effect right after key().
            QKeyEvent event(type, code, modifiers);
            QCoreApplication::sendEvent(&window(), &event);
        }
    }
    static WorkloadDetail bench() {
        WorkloadDetail detail;
        detail.id = "wl_bench";
        detail.name = "Daily";
        detail.harnessStrategy = "benchmark";
        // The weights add up to 80 rather than 100; once opened, the first row holds 65.
        detail.benchmarks = std::vector<WorkloadDetail::Benchmark>{{"swe", 50}, {"term", 30}};
        return detail;
    }
};

TEST_F(WorkloadWindowGuiTest, TheWeightBarIsYellowUpToItsWeight) {
    open(bench());
    EXPECT_EQ(window().title(), "Edit Daily");
    QQuickItem* slider = named("weightSlider");
    ASSERT_TRUE(slider);
    // Grabs a fresh image on each call. The scene position is used directly as a pixel position,
    // which holds at a device pixel ratio of 1.
    const auto sample = [&](double fraction) {
        const QImage image = window().grabWindow();
        const QPointF at = slider->mapToScene(QPointF(slider->width() * fraction, 4));
        return image.pixelColor(at.toPoint());
    };
    const QColor yellow = Colors::pelmYellow();
    EXPECT_EQ(sample(0.3), yellow); // the first row holds 65 %
    EXPECT_NE(sample(0.8), yellow);
}

TEST_F(WorkloadWindowGuiTest, TheFillFollowsTheWeightToEitherEnd) {
    WorkloadDetail one = bench();
    one.benchmarks = std::vector<WorkloadDetail::Benchmark>{{"swe", 100}};
    open(one);
    QQuickItem* slider = named("weightSlider");
    ASSERT_TRUE(slider);
    // Takes x in the slider's own pixels, unlike a fraction of its width, so that points close to
    // an end can be named exactly.
    const auto yellowAt = [&](double x) {
        const QPointF at = slider->mapToScene(QPointF(x, 4));
        return window().grabWindow().pixelColor(at.toPoint()) == Colors::pelmYellow();
    };
    EXPECT_TRUE(yellowAt(2));
    EXPECT_TRUE(yellowAt(slider->width() - 12)); // the rounded corner aside
    model().changeDraft([](WorkloadDraft& d) { d.weights = {{"swe", 5}, {"term", 95}}; });
    // Pixel 26 was yellow at 100 % and lies just past the new end, so its change shows that the
    // repaint has happened. Pixel 20 lies just before the end and must stay yellow.
    EXPECT_TRUE(waitUntil([&] { return !yellowAt(26); })); // 5 % of 464 is 23.2
    EXPECT_TRUE(yellowAt(20));
}

TEST_F(WorkloadWindowGuiTest, ChoosingFromAChooserWritesTheDraft) {
    companion->workloads().setVivizavovoCapable(
        std::vector<ModelChoice>{{"cap-a", "Cap A", {}}, {"cap-b", "Cap B", {}}});
    companion->workloads().setVivizavovoEfficient({{"cap-a", {{"eff", "Eff", {}}}}});
    open();
    ASSERT_EQ(model().draft().capable, "cap-a"); // the default of a new workload
    // QML adds a generated suffix to class names, so only the start is compared. The placeholder
    // tells this chooser from others of the same type.
    QQuickItem* chooser = QuickInput::find(window().contentItem(), [](QQuickItem* i) {
        return QByteArray(i->metaObject()->className()).startsWith("ModelChooser") &&
               i->property("config").value<ChooserConfig>().placeholder == "Choose";
    });
    ASSERT_TRUE(chooser);
    QMetaObject::invokeMethod(chooser, "open");
    QQuickItem* entry = nullptr;
    // The entries can appear some time after the chooser opens, so the search is repeated; `entry`
    // keeps the last result for use below.
    ASSERT_TRUE(waitUntil([&] {
        entry = QuickInput::find(window().contentItem(), [](QQuickItem* i) {
            return i->property("modelId").toString() == "cap-b";
        });
        return entry != nullptr;
    }));
    // Fires the entry's signal directly, without needing its place on the screen.
    QMetaObject::invokeMethod(entry, "triggered");
    EXPECT_EQ(model().draft().capable, "cap-b");
}

TEST_F(WorkloadWindowGuiTest, CtrlWAndCancelCloseTheWindow) {
    open();
    // Activation is granted by the window system later, so the test waits for it before it sends
    // the shortcut.
    window().requestActivate();
    ASSERT_TRUE(waitUntil([&] { return window().isActive(); }));
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return closes == 1; }));
    // The pin is global: one left behind by a closed window would still steer the schedule
    // elsewhere.
    EXPECT_FALSE(RouteSchedule::pinned());

    // `closes` is not reset by opening again, so the second close brings it to 2.
    open();
    QuickInput::click(named("cancelButton"));
    EXPECT_TRUE(waitUntil([&] { return closes == 2; }));
}

TEST_F(WorkloadWindowGuiTest, ReturnInARuleBreaksTheLine) {
    companion->modelCatalogs().preset({{"codex", EditorTestKit::models({"a", "b"})}});
    open();
    model().changeDraft([](WorkloadDraft& d) {
        d.slug = "Triage";
        d.strategy = Strategy::Classifier;
        d.candidates = {{"a", "everything", {}}, {"b", "quick", {}}};
    });
    window().requestActivate();
    ASSERT_TRUE(waitUntil([&] { return window().isActive(); }));
    QQuickItem* rule = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        // Found by its text, so the two candidates need different descriptions.
        rule = QuickInput::find(window().contentItem(), [](QQuickItem* i) {
            return i->inherits("QQuickTextEdit") && i->property("text") == "quick";
        });
        return rule != nullptr;
    }));
    // The key goes to the window, which hands it to the focused item. With the cursor at 5, the
    // end of "quick", the new line is appended.
    rule->forceActiveFocus();
    rule->setProperty("cursorPosition", 5);
    key(Qt::Key_Return);
    EXPECT_EQ(model().draft().candidates[1].description, "quick\n");
    // Return in a rule must not count as confirming or leaving the editor.
    EXPECT_EQ(closes, 0);
}

TEST_F(WorkloadWindowGuiTest, NothingAnimatesWhileTheWindowIsMinimized) {
    open();
    QQuickItem* diagram = named("diagram");
    ASSERT_TRUE(diagram);
    // Visibility stands for animation here: the diagram is hidden while the window is minimized
    // and shown again afterwards.
    EXPECT_TRUE(diagram->isVisible());
    window().setWindowState(Qt::WindowMinimized);
    EXPECT_TRUE(waitUntil([&] { return !diagram->isVisible(); }));
    window().setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(waitUntil([&] { return diagram->isVisible(); }));
}

// The slug is lower case, without accents, and a run of other characters becomes one hyphen, with
// none left at the end: "Café  Team!" gives "cafe-team". It is cut at 64 characters. The hint is
// empty when the slug equals the typed name or nothing usable remains, as with "!!!".
TEST(WorkloadNameField, TheHintShowsTheSlugWhenItDiffersFromTheName) {
    struct Case {
        QString typed, hint;
    } cases[] = {
        {"", ""},
        {"Night shift", "night-shift"},
        {"night-shift", ""},
        {QString::fromUtf8("Café  Team!"), "cafe-team"},
        {"!!!", ""},
        {QString(70, u'a'), QString(64, u'a')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameFieldModel::hint(c.typed), c.hint) << c.typed.toStdString();
}

} // namespace

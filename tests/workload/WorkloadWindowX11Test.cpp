#include "EditorTestKit.h"
#include "companion/Companion.h"
#include "support/QtPrinters.h"
#include "support/QuickInput.h"
#include "support/Wait.h"
#include "ui/Colors.h"
#include "workload/WorkloadEditorController.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QQuickItem>
#include <gtest/gtest.h>

// The editor's window on a real display of 1920 x 1080: the eased height of its fields area.

namespace {

using WorkloadWindowX11Test = EditorTestKit::WindowTest;

TEST_F(WorkloadWindowX11Test, TheFieldsAreaEasesToItsNewHeightWithTheTopEdgeFixed) {
    open();
    ASSERT_TRUE(window().placed());
    const double chrome = model().contentHeight() - model().fieldsHeight();
    const int top = window().y();
    const double from = model().fieldsHeight();

    // Less than half a point: nothing moves.
    model().setFieldsWanted(model().fieldsWanted() + 0.4);
    EXPECT_FALSE(window().animating());

    model().setFieldsWanted(from + 60);
    ASSERT_TRUE(window().animating());
    now += 0.14;
    ASSERT_TRUE(waitUntil([&] { return model().fieldsHeight() > from + 30; }));
    EXPECT_LT(model().fieldsHeight(), from + 60);
    EXPECT_EQ(window().y(), top);
    EXPECT_NEAR(window().height(), chrome + model().fieldsHeight(), 1);

    // A second change restarts from where it is, without a jump.
    const double midway = model().fieldsHeight();
    model().setFieldsWanted(from + 20);
    EXPECT_NEAR(model().fieldsHeight(), midway, 0.5);
    now += 0.3;
    ASSERT_TRUE(waitUntil([&] { return !window().animating(); }));
    EXPECT_DOUBLE_EQ(model().fieldsHeight(), from + 20);
    EXPECT_EQ(window().y(), top);

    // Past the limit the fields get 340 and scroll.
    model().setFieldsWanted(500);
    now += 0.3;
    ASSERT_TRUE(waitUntil([&] { return !window().animating(); }));
    EXPECT_DOUBLE_EQ(model().fieldsHeight(), 340);
}

// Under another window that covers it whole, the diagram and the tally rest; uncovered, they go
// on.
TEST_F(WorkloadWindowX11Test, NothingAnimatesUnderAWindowThatCoversTheEditor) {
    open();
    QQuickItem* diagram = QuickInput::find(
        window().contentItem(), [](QQuickItem* i) { return i->objectName() == "diagram"; });
    ASSERT_TRUE(diagram);
    ASSERT_TRUE(diagram->isVisible());
    QWindow cover;
    cover.setFlag(Qt::FramelessWindowHint);
    cover.setGeometry(window().geometry().adjusted(-10, -10, 10, 10));
    cover.show();
    EXPECT_TRUE(waitUntil([&] { return model().covered() && !diagram->isVisible(); }));
    cover.hide();
    EXPECT_TRUE(waitUntil([&] { return !model().covered() && diagram->isVisible(); }));
}

} // namespace

#include "EditorTestKit.h"
#include "companion/Companion.h"
#include "support/QtPrinters.h"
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

} // namespace

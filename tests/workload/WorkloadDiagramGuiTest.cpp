/*
 * Checks the scene computed for the routing diagram: fixed positions on a 680 by 220 canvas, and
 * chip widths of which the fourth depends on the strategy's summary. No window is needed, since
 * the scene is plain geometry.
 */
#include "support/QtPrinters.h"
#include "workload/WorkloadDiagramModel.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkloadDiagramModel, TheSceneLinesUpWithThePageAndCapsTheChip) {
    RouteFocus focus;
    focus.animation = 3;
    focus.strategy = {"Benchmarks",
                      "A summary long enough to need a chip far wider than the editor allows",
                      {{"Top scorer", "Best score"}, {"Runner-up", "Next best"}}};
    const RouteScene scene = WorkloadDiagramModel::scene(focus);
    EXPECT_EQ(scene.size, QSizeF(680, 220));
    ASSERT_EQ(scene.agents.size(), 1u);
    EXPECT_EQ(scene.agents[0].point, QPointF(196, 110));
    EXPECT_EQ(scene.agents[0].kind, RouteScene::Kind::steady);
    // Halfway between the agent at 196 and the destinations at 466, on the agent's own height.
    EXPECT_EQ(scene.center, QPointF(331, 110));
    EXPECT_EQ(scene.destinations, (std::vector<QPointF>{{466, 86}, {466, 134}}));
    ASSERT_EQ(scene.widths.size(), 5u);
    // A long summary stops at 210; the short one below must come out narrower, so the width is
    // measured and not fixed.
    EXPECT_EQ(scene.widths[3], 210);
    EXPECT_EQ(scene.widths[2], Routing::chipWidths()[2]); // the others as the illustration has them

    focus.strategy.summary = "Short";
    EXPECT_LT(WorkloadDiagramModel::scene(focus).widths[3], 210);
    EXPECT_EQ(WorkloadDiagramModel::label(focus), "Benchmarks: Top scorer, Runner-up");
}

} // namespace

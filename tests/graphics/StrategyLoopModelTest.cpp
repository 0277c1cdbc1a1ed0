#include "graphics/StrategyLoopModel.h"

#include "RouteFixtures.h"

#include <gtest/gtest.h>

namespace {

namespace RS = RouteSchedule;

class StrategyLoopModelTest : public ::testing::Test {
protected:
    RouteFixtures::CleanSchedule clean;
};

} // namespace

// Between the fastest provider's switches its cards hold still but for their readings, which
// change several times a second: those frames tell QML of the readings alone, so that the cards'
// other bindings are not run again for them.
TEST_F(StrategyLoopModelTest, AReadingChangesAlone) {
    StrategyLoopModel model;
    model.setScene(RouteFixtures::steadyAgents(2));
    int cards = 0, readings = 0;
    QObject::connect(&model, &StrategyLoopModel::upperChanged, [&] { ++cards; });
    QObject::connect(&model, &StrategyLoopModel::lowerChanged, [&] { ++cards; });
    QObject::connect(&model, &StrategyLoopModel::upperReadingChanged, [&] { ++readings; });
    QObject::connect(&model, &StrategyLoopModel::lowerReadingChanged, [&] { ++readings; });
    model.setNow(0.27 * RS::cycle);
    cards = readings = 0;
    for (double t = 0.27 * RS::cycle; t < 0.48 * RS::cycle; t += 1.0 / 60) {
        model.setNow(t);
        const StrategyLoop::Frame f = StrategyLoop::frame(
            RouteFixtures::steadyAgents(2), std::nullopt, DiagramLayout::onboarding(), t);
        ASSERT_EQ(model.upperReading(), f.cards[0].right) << t;
        ASSERT_EQ(model.lowerReading(), f.cards[1].right) << t;
    }
    EXPECT_GT(readings, 5);
    EXPECT_EQ(cards, 0);
}

#include "commandbar/CommandBarViewModel.h"

#include "CommandBarTestKit.h"
#include "ScriptedEngine.h"
#include "support/FakeScheduler.h"
#include "ui/ViewEnvironment.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The bar's view model over a model of its own on fake time, without a window.
struct ViewModel : ::testing::Test {
    TestIndex sessions;
    FakeScheduler time;
    ViewEnvironment::Override environment{
        ViewEnvironment{&time, &time.clock(), nullptr, [] { return false; }, nullptr}};
    std::shared_ptr<ScriptedEngine> engine = std::make_shared<ScriptedEngine>();
    CommandBarModel model{*sessions.index, true, conversationServices(time, engine).model};
    CommandBarViewModel view{model};
    // Whether the card's height may animate, as each change of its height was published.
    std::vector<bool> animated;

    ViewModel() {
        QObject::connect(&view, &CommandBarViewModel::stageChanged, &view,
                         [this] { animated.push_back(!view.reframing()); });
    }
};

// A new screen's room is taken at once; only a stage change animates the card's height.
TEST_F(ViewModel, ANewScreensRoomIsTakenAtOnceAndAStageChangeAnimates) {
    view.setCardFrame({8, 20}, {624, 332});
    EXPECT_EQ(animated, std::vector<bool>{false});
    EXPECT_FALSE(view.reframing());
    EXPECT_EQ(view.barHeight(), 332);
    EXPECT_EQ(view.listHeight(), 234);
    EXPECT_TRUE(view.listCutShort());
    EXPECT_EQ(view.cardWidth(), 624);

    // The same frame again changes nothing.
    view.setCardFrame({8, 20}, {624, 332});
    EXPECT_EQ(animated.size(), 1u);

    animated.clear();
    model.deep()->enter();
    time.advance(190ms);
    EXPECT_EQ(view.stage(), CommandBarViewModel::Stage::Conversation);
    ASSERT_FALSE(animated.empty());
    EXPECT_EQ(std::count(animated.begin(), animated.end(), false), 0);

    // Back on an ordinary screen in the conversation: its height at once.
    animated.clear();
    view.setCardFrame({60, 20}, {680, 640});
    EXPECT_EQ(animated, std::vector<bool>{false});
    EXPECT_EQ(view.barHeight(), 452);
    EXPECT_FALSE(view.listCutShort());
}

} // namespace

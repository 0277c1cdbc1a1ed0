/*
 * Pins down when an agent counts as sending, and the exact layout in which a scene and the current
 * schedule are flattened into groups of four numbers for the shader. The packed array has fixed
 * slots, so surplus agents are dropped and absent entries read as zero.
 */
#include "RouteFixtures.h"

#include <cmath>
#include <gtest/gtest.h>

using Kind = RouteScene::Kind;

namespace {
constexpr double inf = std::numeric_limits<double>::infinity();
}

TEST(RouteScene, AgentsSendByTheirKind) {
    // The boundaries are exact: a connecting agent sends from its done time on (3 already counts),
    // a disconnecting one stops at its start time (5 no longer counts). Infinity stands for a
    // moment that never comes.
    const struct {
        Kind kind;
        double start, done, at;
        bool sends;
    } table[] = {
        {Kind::connect, 1, 3, 2.9, false},     {Kind::connect, 1, 3, 3, true},
        {Kind::connect, inf, inf, 1e9, false}, {Kind::disconnect, 5, inf, 4.9, true},
        {Kind::disconnect, 5, inf, 5, false},  {Kind::disconnect, inf, inf, 1e9, true},
        {Kind::steady, inf, inf, 0, true},
    };
    for (const auto& c : table)
        EXPECT_EQ((RouteScene::Agent{{0, 0}, c.kind, c.start, c.done}.sends(c.at)), c.sends)
            << int(c.kind) << " at " << c.at;
    EXPECT_EQ(RouteScene::kind(1), Kind::disconnect);
    EXPECT_EQ(RouteScene::kind(0.5), std::nullopt);
}

TEST(RouteScene, PacksTheShaderUniforms) {
    RouteFixtures::CleanSchedule clean;
    RouteScene scene = RouteFixtures::steadyAgents(10);
    scene.agents[0] = {{240, 20}, Kind::connect, 3.5, inf, 6.0};
    scene.agents[1] = {{240, 40}, Kind::disconnect};
    scene.destinations = {{660, 86}};
    RouteSchedule::setPinned(4);
    RouteSchedule::begin(10);
    const RouteScene::Packed u = scene.packed();

    // Agent i has its position and kind in u[2 + i] and its times in u[10 + i], which for 8 agents
    // fills u[2] to u[17].
    EXPECT_EQ(u.size(), 23u);
    EXPECT_EQ(u[0], (std::array<double, 4>{940, 220, 0.2, 0.6}));
    EXPECT_EQ(u[1], (std::array<double, 4>{8, 4, 4.36 - 10, 5})) << "only 8 agents; pin + 1";
    EXPECT_EQ(u[2], (std::array<double, 4>{240, 20, 0, 0}));
    EXPECT_EQ(u[3][2], 1) << "disconnect";
    EXPECT_EQ(u[4][2], 2) << "steady";
    EXPECT_EQ(u[10], (std::array<double, 4>{3.5, inf, 6.0, 0}));
    EXPECT_EQ(u[11], (std::array<double, 4>{inf, inf, 0.95, 0})) << "defaults";
    EXPECT_EQ(u[18], (std::array<double, 4>{470, 110, 0, 0}));
    EXPECT_EQ(u[19], (std::array<double, 4>{660, 86, 0, 0}));
    EXPECT_EQ(u[20], (std::array<double, 4>{0, 0, 0, 0})) << "a missing destination";
    EXPECT_EQ(u[21], (std::array<double, 4>{190, 200, 244, 184}));
    EXPECT_EQ(u[22], (std::array<double, 4>{206, 0, 0, 0}));

    // The earlier array is a snapshot, so the scene is packed again to see the change. Pins are
    // sent as pin + 1 to leave 0 free for none.
    RouteSchedule::setPinned(std::nullopt);
    EXPECT_EQ(scene.packed()[1][3], 0) << "nothing pinned";
    scene.agents.clear();
    EXPECT_EQ(scene.packed()[2], (std::array<double, 4>{0, 0, 0, 0}));
}

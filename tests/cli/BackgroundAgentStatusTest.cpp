/*
 * Checks the chain that decides whether the app must refresh by itself. A status is decoded from
 * the agent's reply and judged active or in need of the fallback; the fallback then limits how
 * often it checks, with begin, finish and reset as its state changes; the preset decides whether
 * the agent is wanted, from policy or the stored user choice. The fallback takes the time as an
 * argument, so its intervals are tested without waiting.
 */
#include "cli/BackgroundAgentStatus.h"

#include "cli/BackgroundAgentPreset.h"
#include "cli/BackgroundRefreshFallback.h"
#include "platform/UserDefaults.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Status = BackgroundAgentStatus;

TEST(BackgroundAgentStatus, EnvelopeOrBareRow) {
    // The fields run enabled, service, state, environment opt-out. The second row of the envelope
    // is ignored.
    EXPECT_EQ(
        Status::decodeReply(R"({"data":[{"enabled":true,"state":"running"},{"enabled":false}]})"),
        (Status{true, std::nullopt, QString("running"), std::nullopt}));
    const auto bare = Status::decodeReply(
        R"({"enabled":true,"state":"running","service":"sync.service","environment_opt_out":false})");
    EXPECT_EQ(bare, (Status{true, QString("sync.service"), QString("running"), false}));
    EXPECT_TRUE(bare.isActive());
    // An empty envelope is read as a bare row, which then needs its own "enabled".
    EXPECT_THROW(Status::decodeReply(R"({"data":[]})"), Wire::DecodeError);
    EXPECT_EQ(Status::decodeReply(R"({"data":[],"enabled":false})").enabled, false);
    // A broken envelope row falls back to the bare reading, whose error is the one thrown.
    EXPECT_THROW(Status::decodeReply(R"({"data":[{"state":"running"}]})"), Wire::DecodeError);
    EXPECT_THROW(Status::decodeReply("not json"), Wire::DecodeError);
}

TEST(BackgroundAgentStatus, FallbackJudgement) {
    // Activity follows the state alone, in exact case: "running" counts even when enabled is
    // false, "Running" does not. The fallback needs an inactive agent that is either not enabled
    // or in state "disabled", so an enabled but stopped agent gets neither.
    const struct {
        bool enabled;
        std::optional<QString> state;
        bool active;
        bool fallback;
    } cases[] = {
        {true, QString("running"), true, false},  {true, QString("scheduled"), true, false},
        {true, QString("stopped"), false, false}, {true, QString("disabled"), false, true},
        {false, QString("running"), true, false}, {false, QString("stopped"), false, true},
        {false, std::nullopt, false, true},       {true, std::nullopt, false, false},
        {true, QString("Running"), false, false},
    };
    for (const auto& c : cases) {
        const Status status{c.enabled, std::nullopt, c.state, std::nullopt};
        EXPECT_EQ(status.isActive(), c.active) << c.enabled << c.state.value_or("-").toStdString();
        EXPECT_EQ(status.needsAppRefreshFallback(), c.fallback)
            << c.enabled << c.state.value_or("-").toStdString();
    }
}

// Holds the eight blocking facts false and the two required ones true, so the fallback's own
// timing alone decides.
bool due(const BackgroundRefreshFallback& fallback, SteadyTime now) {
    return fallback.shouldCheck(now, false, false, false, false, false, false, false, false, true,
                                true);
}

TEST(BackgroundRefreshFallback, AtMostOncePerIntervalBetweenStarts) {
    using std::chrono::seconds;
    const SteadyTime start{std::chrono::hours(1000)};
    BackgroundRefreshFallback fallback(900);
    EXPECT_TRUE(due(fallback, start));
    fallback.begin(start);
    // 5000 s is well past the 900 s interval, so this refusal comes from the check still being in
    // progress.
    EXPECT_FALSE(due(fallback, start + seconds(5000)));
    fallback.finish();
    // The interval runs from the time given to begin(), as finish() takes none: 899 s is too soon,
    // 900 s is enough.
    EXPECT_FALSE(due(fallback, start + seconds(899)));
    EXPECT_TRUE(due(fallback, start + seconds(900)));
    fallback.reset();
    // The same instant is due again, so reset() forgets the last start as well as the running
    // check.
    EXPECT_TRUE(due(fallback, start));
    EXPECT_EQ(fallback, BackgroundRefreshFallback(900));
}

TEST(BackgroundRefreshFallback, EveryBlockingFactStopsTheCheck) {
    const BackgroundRefreshFallback fallback(900);
    const SteadyTime now = std::chrono::steady_clock::now();
    // Flips one fact at a time away from the permitting set. The fallback has never begun a check,
    // so timing cannot be what refuses.
    for (int blocked = 0; blocked < 10; ++blocked) {
        bool facts[10] = {false, false, false, false, false, false, false, false, true, true};
        facts[blocked] = !facts[blocked];
        EXPECT_FALSE(fallback.shouldCheck(now, facts[0], facts[1], facts[2], facts[3], facts[4],
                                          facts[5], facts[6], facts[7], facts[8], facts[9]))
            << blocked;
    }
}

TEST(BackgroundAgentPreset, PolicyThenUserDefault) {
    UserDefaults defaults = UserDefaults::standard();
    defaults.setBool(BackgroundAgentPreset::key, true);
    // With the first flag set, the second decides, overruling the stored true and ignoring
    // readiness, the third flag. With the first clear, the stored choice counts once ready.
    EXPECT_FALSE(BackgroundAgentPreset::enabled({true, false, false}, defaults));
    EXPECT_TRUE(BackgroundAgentPreset::enabled({true, true, false}, defaults));
    EXPECT_TRUE(BackgroundAgentPreset::enabled({false, false, true}, defaults));
    // Not ready yet: off, whatever the user chose.
    EXPECT_FALSE(BackgroundAgentPreset::enabled({false, false, false}, defaults));
    defaults.remove(BackgroundAgentPreset::key);
    // A choice that was never stored reads as off.
    EXPECT_FALSE(BackgroundAgentPreset::enabled({false, false, true}, defaults));
}

} // namespace

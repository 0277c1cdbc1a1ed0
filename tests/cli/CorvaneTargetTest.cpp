/*
 * Checks how a chosen web origin turns into an API base URL, into variables for a child process
 * and into the URL in effect under a policy. The expected qa and production addresses are read
 * from ManagedPolicy::endpoints(), so they follow that table. Only the last test writes the stored
 * origin, and it clears it again.
 */
#include "cli/CorvaneTarget.h"

#include <gtest/gtest.h>

namespace {

// Both constants are set before main runs, so endpoints() has to work that early, and at() throws
// if the table has no "qa" entry.
const QString qa = ManagedPolicy::endpoints().at("qa").uiBaseURL;
const QString qaAPI = ManagedPolicy::endpoints().at("qa").apiBaseURL;

} // namespace

TEST(CorvaneTarget, Normalized) {
    EXPECT_EQ(CorvaneTarget::normalized("  " + qa + "/\t"), qa);
    EXPECT_EQ(CorvaneTarget::normalized(qa + "///"), qa);
    // A line feed is not trimmed, and because it stands last, the slash before it stays too.
    EXPECT_EQ(CorvaneTarget::normalized(qa + "/\n"), qa + "/\n");
}

TEST(CorvaneTarget, BaseURL) {
    EXPECT_EQ(CorvaneTarget::knownAPIs().size(), 4u);
    for (const auto& [origin, api] : CorvaneTarget::knownAPIs()) {
        EXPECT_EQ(CorvaneTarget::baseURL(origin), api);
        EXPECT_EQ(CorvaneTarget::baseURL(origin + "//"), api);
        EXPECT_TRUE(origin.startsWith("https://") && api.startsWith("https://") &&
                    api.endsWith("/v1"));
    }
    // An origin outside the table loses its trailing slash and gets "/v1" appended.
    EXPECT_EQ(CorvaneTarget::baseURL("https://gateway.example.test/"),
              "https://gateway.example.test/v1");
    EXPECT_EQ(CorvaneTarget::production(), ManagedPolicy::endpoints().at("public").uiBaseURL);
}

TEST(CorvaneTarget, EnvironmentForAChild) {
    using E = Environment;
    EXPECT_EQ(CorvaneTarget::environment(std::nullopt, {}), E{});
    // Production adds nothing, just like no origin at all.
    EXPECT_EQ(CorvaneTarget::environment(CorvaneTarget::production() + "/", {}), E{});
    EXPECT_EQ(CorvaneTarget::environment(qa, {}),
              (E{{"PELM_CORVANE_BASE_URL", qaAPI}, {"PELM_CORVANE_UI_URL", qa}}));
    // The result holds only what has to be added. A gateway URL that is already set suppresses the
    // base URL, but the UI URL is still passed on.
    EXPECT_EQ(CorvaneTarget::environment(qa, {{"LLM_GATEWAY_BASE_URL", "https://mine.test/v1"}}),
              (E{{"PELM_CORVANE_UI_URL", qa}}));
    // A blank value counts as unset, so it is replaced.
    EXPECT_EQ(CorvaneTarget::environment(qa, {{"PELM_CORVANE_BASE_URL", " "}}),
              (E{{"PELM_CORVANE_BASE_URL", qaAPI}, {"PELM_CORVANE_UI_URL", qa}}));
    EXPECT_EQ(CorvaneTarget::environment(qa, {{"PELM_CORVANE_UI_URL", "https://ui.test"}}),
              (E{{"PELM_CORVANE_BASE_URL", qaAPI}}));
    // Not a web origin: nothing.
    EXPECT_EQ(CorvaneTarget::environment("http://evil.test", {}), E{});
    EXPECT_EQ(CorvaneTarget::environment("  ", {}), E{});
}

TEST(CorvaneTarget, EffectiveBaseURL) {
    using S = PolicySnapshot::State;
    const PolicySnapshot unmanaged{S::unmanagedReady};
    // While the profile is awaited there is no URL, although both an origin and a variable are
    // given.
    EXPECT_FALSE(CorvaneTarget::effectiveBaseURL(PolicySnapshot{S::waitingForManagedProfile}, qa,
                                                 {{"PELM_CORVANE_BASE_URL", "https://x.test/v1"}}));
    EXPECT_EQ(CorvaneTarget::effectiveBaseURL(unmanaged, std::nullopt, {}),
              CorvaneTarget::knownAPIs().at(CorvaneTarget::production()));
    EXPECT_EQ(CorvaneTarget::effectiveBaseURL(unmanaged, qa, {}), qaAPI);
    // The tab counts as blank, so the second variable is used. It wins over the qa origin and
    // comes back with its spaces untouched.
    EXPECT_EQ(CorvaneTarget::effectiveBaseURL(
                  unmanaged, qa,
                  {{"PELM_CORVANE_BASE_URL", "\t"}, {"LLM_GATEWAY_BASE_URL", " https://g.test "}}),
              " https://g.test ");
    ManagedPolicy policy;
    policy.values = {{"APIBaseURL", "https://managed.test/v1"}};
    // The managed value beats both the variable and the origin.
    EXPECT_EQ(CorvaneTarget::effectiveBaseURL(PolicySnapshot{S::managedReady, policy}, qa,
                                              {{"PELM_CORVANE_BASE_URL", "https://x.test/v1"}}),
              "https://managed.test/v1");
}

TEST(CorvaneTarget, OriginIsStoredNormalised) {
    CorvaneTarget::setOrigin(" " + qa + "/");
    EXPECT_EQ(CorvaneTarget::origin(), qa);
    CorvaneTarget::setOrigin(std::nullopt);
    EXPECT_FALSE(CorvaneTarget::origin());
}

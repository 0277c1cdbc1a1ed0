/*
 * Tests who decides whether the search flag is on: a policy, a command-line switch, a stored
 * default, or the answer of a flag service. The service is a local one whose requests are counted,
 * and time comes from a fake clock, so retry times are tested without waiting. Tests set an
 * answer, call identify() for a person, and then wait for the flag, the request count or the
 * observer's count of changes.
 */
#include "search/CorvaneSearchFlag.h"

#include "LoopbackService.h"
#include "support/FakeClock.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

namespace {

using Override = CorvaneSearchFlag::Override;
using Response = LoopbackService::Response;
using State = PolicySnapshot::State;

PolicySnapshot snapshot(State state, bool managed = false) {
    PolicySnapshot s;
    s.state = state;
    if (managed)
        s.policy = ManagedPolicy{};
    return s;
}

// The fixed address is one the flag knows how to ask about; a test below uses an unknown one and
// expects no request.
AccountStatus person(const QString& id, const std::optional<QString>& email = "a@pelm.ai") {
    return {QStringLiteral("https://corvane.pelm.ai"), true, AccountStatus::User{id, email, {}}};
}

const QByteArray on = R"({"corvane-app-search":{"value":true}})";
const QByteArray off = R"({"corvane-app-search":{"value":false}})";

// The environment's lambdas read the fixture's members when called, so a test can change arguments
// or policy after the flag exists. The flag is declared after the service, clock and other members
// it reads, and so is destroyed before them.
class CorvaneSearchFlagTest : public ::testing::Test {
protected:
    CorvaneSearchFlagTest() {
        CorvaneSearchFlag::Environment e;
        e.clock = &clock;
        e.arguments = [this] {
            return arguments;
        };
        e.defaults = [] {
            return UserDefaults::standard();
        };
        e.policy = [this] {
            return policy;
        };
        e.settings = [this] {
            TelemetrySettings settings;
            settings.flagOrigin = "http://" + service.host();
            return settings;
        };
        flag = std::make_unique<CorvaneSearchFlag>(e);
        flag->observe([this] { ++changes; });
        answer({200, on});
    }
    // Applies to requests that arrive from now on. The response is captured by value, so it
    // outlives this call.
    void answer(Response response) {
        service.handler = [response](const LoopbackService::Request&) {
            return response;
        };
    }
    void identify(const std::optional<AccountStatus>& status) {
        flag->identify(status);
        flag->settle();
    }
    // Waits for at least n requests and then demands exactly n, so a surplus fails as well. A
    // count already reached returns at once.
    bool requests(int n) {
        return waitUntil([&] { return service.requests.size() >= n; }) &&
               service.requests.size() == n;
    }

    LoopbackService service{false};
    FakeClock clock;
    QStringList arguments{"app"};
    PolicySnapshot policy = snapshot(State::unmanagedReady);
    std::unique_ptr<CorvaneSearchFlag> flag;
    int changes = 0;
};

} // namespace

// A waiting or invalid policy forces off, and a ready managed policy gives no override. Otherwise
// the first switch counts, even if a later one differs: "off" then "on" is off, and "maybe" then
// "on" is nothing. Values are case-sensitive, so "ON" is passed over and the stored "off" decides.
TEST(CorvaneSearchFlagOverride, PolicyThenFirstSwitchThenUserDefault) {
    UserDefaults defaults = UserDefaults::standard();
    const PolicySnapshot ready = snapshot(State::unmanagedReady);
    struct Case {
        QStringList arguments;
        PolicySnapshot policy;
        std::optional<QString> stored;
        std::optional<Override> override;
    };
    const Case cases[] = {
        {{"app", "--corvane-search", "on"}, ready, {}, Override::on},
        {{"app", "--corvane-search", "off"}, ready, "on", Override::off},
        {{"app", "--corvane-search", "off", "--corvane-search", "on"}, ready, {}, Override::off},
        {{"app", "--corvane-search", "ON"}, ready, "off", Override::off},
        {{"app", "--corvane-search", "maybe", "--corvane-search", "on"}, ready, {}, {}},
        {{"app", "--corvane-search"}, ready, "on", Override::on},
        {{"app"}, ready, "yes", {}},
        {{"app"}, ready, {}, {}},
        {{"app", "--corvane-search", "on"},
         snapshot(State::waitingForManagedProfile),
         {},
         Override::off},
        {{"app", "--corvane-search", "on"},
         snapshot(State::invalidManagedProfile),
         "on",
         Override::off},
        {{"app", "--corvane-search", "on"}, snapshot(State::managedReady, true), "on", {}},
    };
    for (const Case& c : cases) {
        // The defaults outlive a row, so a row without a stored value has to remove what the
        // previous one left.
        if (c.stored)
            defaults.setString("CorvaneSearchFlag", *c.stored);
        else
            defaults.remove("CorvaneSearchFlag");
        EXPECT_EQ(CorvaneSearchFlag::loadOverride(c.arguments, defaults, c.policy), c.override)
            << c.arguments.join(' ').toStdString();
    }
}

TEST_F(CorvaneSearchFlagTest, TheServiceDecidesForThePersonWithoutAnOverride) {
    EXPECT_FALSE(flag->isOn());
    identify(std::nullopt); // nobody to ask for
    identify(AccountStatus{"https://unknown.example", true, AccountStatus::User{"u1", {}, {}}});
    EXPECT_TRUE(service.requests.isEmpty());

    identify(person("u1"));
    identify(person("u1")); // within the retry time: one request
    ASSERT_TRUE(waitUntil([&] { return flag->isOn(); }));
    EXPECT_TRUE(requests(1));
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));
    // The e-mail goes in the body, never in the address.
    EXPECT_EQ(service.requests[0].method, "REPORT");
    EXPECT_FALSE(service.requests[0].target.contains("pelm.ai"));

    // An override decides whatever the service said; managed policies ignore it.
    arguments = {"app", "--corvane-search", "off"};
    EXPECT_FALSE(flag->isOn());
    policy = snapshot(State::managedReady, true);
    // The switch still says off, but under a managed policy the service's earlier answer counts
    // again.
    EXPECT_TRUE(flag->isOn());
}

TEST_F(CorvaneSearchFlagTest, AGoodAnswerLastsAnHourAndFailedOnesAreRetriedAfterAMinute) {
    identify(person("u1"));
    ASSERT_TRUE(waitUntil([&] { return flag->isOn(); }));
    // One second short of the hour the answer still holds. The next second makes it 3600 and a new
    // request is due.
    clock.advance(std::chrono::seconds(3599));
    identify(person("u1", "new@pelm.ai")); // the same person: nothing is dropped
    EXPECT_TRUE(flag->isOn());
    EXPECT_TRUE(requests(1));

    clock.advance(std::chrono::seconds(1));
    answer({500, "oops"});
    identify(person("u1", "new@pelm.ai"));
    ASSERT_TRUE(requests(2));
    EXPECT_TRUE(service.requests[1].headers.value("content-type").contains("json"));
    flag->settle();
    EXPECT_TRUE(flag->isOn()); // a failed answer changes nothing

    // The minute runs from the failed request: 59 seconds later nothing is sent, at 60 the third
    // request goes out.
    clock.advance(std::chrono::seconds(59));
    identify(person("u1", "new@pelm.ai"));
    EXPECT_TRUE(requests(2));
    clock.advance(std::chrono::seconds(1));
    answer({200, R"({"other-flag":{"value":true}})"});
    identify(person("u1", "new@pelm.ai"));
    ASSERT_TRUE(requests(3));
    EXPECT_TRUE(waitUntil([&] { return !flag->isOn(); })); // no flag in the answer: off
}

TEST_F(CorvaneSearchFlagTest, ANewPersonTurnsItOffAtOnceAndTheLateAnswerIsDropped) {
    identify(person("u1"));
    ASSERT_TRUE(waitUntil([&] { return flag->isOn(); }));
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));

    // The held answer says on, while u2 will be told off. If the late one were accepted, the flag
    // would turn on and the last checks would catch it.
    answer({200, on, {}, false, true}); // held back
    // Makes the first answer expire, so that a request for u1 is under way when the person
    // changes.
    clock.advance(std::chrono::seconds(3600));
    identify(person("u1"));
    ASSERT_TRUE(requests(2));
    answer({200, off});
    identify(person("u2"));
    EXPECT_FALSE(flag->isOn());
    EXPECT_TRUE(waitUntil([&] { return changes == 2; }));
    ASSERT_TRUE(requests(3)); // asked at once for the new person
    service.releaseHeld();    // the answer for u1 comes late
    QCoreApplication::processEvents();
    flag->settle();
    EXPECT_FALSE(flag->isOn());
    EXPECT_EQ(changes, 2);
}

// The flag is off before and after, yet the observer is called, because the policy now forces off.
// Refreshing with the same policy stays silent.
TEST_F(CorvaneSearchFlagTest, OnlyAChangedPolicyCallsBack) {
    flag->refreshPolicy();
    flag->refreshPolicy();
    policy = snapshot(State::waitingForManagedProfile);
    flag->refreshPolicy();
    EXPECT_TRUE(waitUntil([&] { return changes == 1; }));
    flag->refreshPolicy();
    // Gives a surplus callback the chance to arrive before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
}

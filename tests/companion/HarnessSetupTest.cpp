#include "setup/HarnessSetup.h"

#include "HarnessStandIn.h"
#include "cli/CLIError.h"
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/CreatedKey.h"
#include "cli/Wire.h"
#include "setup/HarnessRunner.h"
#include "support/FakeScheduler.h"
#include "support/Wait.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using namespace HarnessStandIn;

// Sees each reply, with the run's arguments, on its way back; may rewrite it or throw.
using Change = std::function<QByteArray(const QStringList& arguments, QByteArray reply)>;

// Wraps a run operation so that its reply passes through change. The coroutine is an inner lambda
// without captures that takes everything as parameters: parameters are copied into the coroutine's
// frame, while captures belong to the lambda object, which may be gone when the coroutine resumes.
// Because change sees the reply after the command has finished, an error thrown there simulates a
// command that took effect and then failed.
HarnessSetup::Run changing(HarnessSetup::Run inner, Change change) {
    return [inner, change](QStringList a, Environment e) -> QCoro::Task<QByteArray> {
        return [](HarnessSetup::Run run, Change edit, QStringList args,
                  Environment env) -> QCoro::Task<QByteArray> {
            auto running = run(args, env);
            QByteArray out = co_await running;
            co_return edit(args, std::move(out));
        }(inner, change, std::move(a), std::move(e));
    };
}

// A run operation over the stand-in that also keeps every secret it saw go by, so a test can
// look for them afterwards.
struct Rig {
    std::shared_ptr<HarnessRunner> runner;
    std::shared_ptr<QStringList> secrets = std::make_shared<QStringList>();
    // Seconds asked for, in order. Nothing is slept, so tests can check the schedule exactly.
    std::vector<double> waits;
    std::vector<QStringList> progress;

    explicit Rig(ResolvedCLI located = HarnessStandIn::cli()) {
        HarnessRunner::Settings settings;
        settings.locate = CLIRun::located(located);
        runner = HarnessRunner::make(settings);
    }

    // The returned callbacks record into this rig, so it has to outlive the run. waitAnswer
    // decides how a wait ends: true goes on, false acts as a cancel; without it the answer is
    // true.
    HarnessSetup::Options options(std::function<bool(double)> waitAnswer = {}) {
        HarnessSetup::Options o;
        auto keep = secrets;
        // Looks at replies to "keys create" alone and passes them on unchanged. The list is
        // captured through its shared pointer, not through the rig.
        o.run = changing(runner->operation(), [keep](const QStringList& a, QByteArray out) {
            if (a.mid(0, 2) == QStringList{"keys", "create"})
                if (const auto key = Wire::decode<CreatedKey>(out.toStdString()); key.hasSecret())
                    keep->append(*key.secret());
            return out;
        });
        o.wait = [this, waitAnswer](double seconds) -> QCoro::Task<bool> {
            waits.push_back(seconds);
            const bool go = waitAnswer ? waitAnswer(seconds) : true;
            // The answer is worked out before the coroutine starts and is passed in by value, so
            // the coroutine refers to nothing outside its own frame.
            return [](bool answer) -> QCoro::Task<bool> {
                co_return answer;
            }(go);
        };
        o.progress = [this](const QStringList& ids) {
            progress.push_back(ids);
        };
        return o;
    }
};

QString lastFourOf(const QString& secret) {
    return secret.right(4);
}

class HarnessSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (TestEnvironment::pelm().isEmpty())
            GTEST_SKIP() << "no stand-in CLI in this build";
    }
};

} // namespace

TEST_F(HarnessSetupTest, ReusesTheKeysAgentsHave) {
    Rig rig;
    // The first three are connected already and stay selected, which leaves pi as the one to
    // connect and nothing to disconnect.
    const HarnessSetupPlan plan(listed(), {"claude-code", "codex", "opencode", "pi"}, {});
    ASSERT_EQ(plan.connects, QStringList({"pi"}));
    const auto source = HarnessStandIn::run(
        HarnessSetup::apply(plan, HarnessSetup::KeyChoice{{"pi"}, false}, rig.options()));
    EXPECT_EQ(source, HarnessSetup::KeySource::reused);
    EXPECT_EQ(commands(), QStringList({"configure connect pi --reuse-existing-key"}));
    EXPECT_EQ(rig.progress, std::vector<QStringList>({{"pi"}}));
    // A reused key works already, so there is no settling time as there is for a new one.
    EXPECT_TRUE(rig.waits.empty());
    EXPECT_TRUE(rowOf(listed(), "pi").connected);
}

TEST_F(HarnessSetupTest, AReuseRefusedAsUsageErrorFallsBackToNewKeysMadeTogether) {
    // Disconnecting two agents first gives the plan three connects, enough to see whether keys are
    // created side by side.
    runCLI(Command::disconnect(QStringList{"codex", "opencode"}));
    scenario(R"({"rules": [{"command": "configure connect", "status": 2, "message": "No key.",
                             "times": 1},
                            {"command": "keys create", "delay_seconds": 0.4}]})");
    Rig rig;
    const HarnessSetupPlan plan(listed(), {"claude-code", "codex", "opencode", "pi"}, {});
    ASSERT_EQ(plan.connects, QStringList({"codex", "opencode", "pi"}));
    // The rule refuses the first connect with status 2, which marks a usage error and permits the
    // fallback; "times": 1 lets the later connects through. The 0.4 second delay on creation makes
    // the three runs overlap measurably.
    const auto source = HarnessStandIn::run(
        HarnessSetup::apply(plan, HarnessSetup::KeyChoice{{"pi"}, false}, rig.options()));
    EXPECT_EQ(source, HarnessSetup::KeySource::created);

    std::vector<Invocation> creates, connects;
    for (const Invocation& i : invocations()) {
        if (i.command() == "keys create")
            creates.push_back(i);
        if (i.command() == "configure connect")
            connects.push_back(i);
    }
    ASSERT_EQ(creates.size(), 3u);
    EXPECT_EQ(mostOverlapping(creates), 3) << "the keys are made at once";
    QStringList names;
    for (const Invocation& i : creates)
        names.append(i.words.at(3));
    names.sort();
    // The agent named in the key choice, pi, gets the plain key name; the others carry their id in
    // brackets.
    EXPECT_EQ(names, QStringList({"Corvane for Mac", "Corvane for Mac (codex)",
                                  "Corvane for Mac (opencode)"}));
    ASSERT_EQ(connects.size(), 4u); // the refused reuse, then one per key
    // Starts at 1 to pass over the refused reuse, which did carry the flag.
    for (std::size_t i = 1; i < connects.size(); ++i) {
        EXPECT_TRUE(connects[i].keyPresent);
        EXPECT_FALSE(connects[i].words.contains("--reuse-existing-key"));
    }
    // A single settling wait of 2 seconds covers the three keys together.
    EXPECT_EQ(rig.waits, std::vector<double>({2}));
    ASSERT_EQ(rig.secrets->size(), 3);
    const auto after = listed();
    for (const char* id : {"codex", "opencode", "pi"})
        EXPECT_TRUE(rowOf(after, id).connected) << id;
    std::set<QString> shown;
    for (const char* id : {"codex", "opencode", "pi"})
        shown.insert(rowOf(after, id).apiKey->right(4));
    std::set<QString> made;
    for (const QString& secret : *rig.secrets)
        made.insert(lastFourOf(secret));
    // Compares the key endings the agents show with those of the created secrets. As both sets
    // match, no agent was given a key from elsewhere and no new key was left over.
    EXPECT_EQ(shown, made);
    EXPECT_EQ(rig.progress.size(), 3u);
}

TEST_F(HarnessSetupTest, AReuseFailingOtherwiseCreatesNothingAndDisconnectsNothing) {
    scenario(R"({"rules": [{"command": "configure connect", "status": 1, "message": "Down."}]})");
    Rig rig;
    const HarnessSetupPlan plan(listed(), {"claude-code", "pi"}, {});
    // Makes sure the plan has disconnects waiting, since otherwise their absence from the log
    // would prove nothing.
    ASSERT_FALSE(plan.disconnects.isEmpty());
    EXPECT_THROW(HarnessStandIn::run(HarnessSetup::apply(
                     plan, HarnessSetup::KeyChoice{{"pi"}, false}, rig.options())),
                 CLIError);
    // Status 1 is not a usage error, so the run stops at the failed reuse: no key is created, and
    // the planned disconnects are not reached.
    EXPECT_EQ(commands(), QStringList({"configure connect pi --reuse-existing-key"}));
}

TEST_F(HarnessSetupTest, ANewKeyNotYetAcceptedIsTriedAgainAfterOneTwoAndThreeSeconds) {
    scenario(R"({"rules": [{"command": "configure connect", "status": 1,
                             "message": "The API key wasn't accepted yet.", "times": 3}]})");
    Rig rig;
    const HarnessSetupPlan plan(listed(), {"claude-code", "codex", "opencode", "hermes"}, {});
    ASSERT_EQ(plan.connects, QStringList({"hermes"}));
    HarnessStandIn::run(HarnessSetup::connect(plan, {}, rig.options()));
    // The first 2 is the settling wait after creation. The 1, 2 and 3 come after the three refused
    // connects, and the fourth attempt succeeds.
    EXPECT_EQ(rig.waits, std::vector<double>({2, 1, 2, 3}));
    EXPECT_EQ(commands().count("configure connect hermes"), 4);
    EXPECT_TRUE(rowOf(listed(), "hermes").connected);
}

TEST_F(HarnessSetupTest, AFailedConnectLocksOnlyTheKeysNoAgentShowsAndHidesTheSecret) {
    // hermes' connect quotes the key back and fails; pi's goes through.
    ResolvedCLI echoing = HarnessStandIn::cli();
    echoing.path = TestEnvironment::fake("pelm-echoing-key");
    Rig rig(echoing);
    auto options = rig.options();
    // Only hermes' connect goes through the echoing wrapper.
    Rig plain;
    auto plainRun = plain.options().run;
    auto echoRun = options.run;
    // contains() on a string list compares whole arguments, so creating the key for hermes, whose
    // name merely has the id inside it, takes the plain route. Secrets may therefore turn up in
    // either rig, and the test adds both lists.
    options.run = [plainRun, echoRun](QStringList a, Environment e) {
        return a.contains("hermes") && a.contains("connect") ? echoRun(a, e) : plainRun(a, e);
    };
    const HarnessSetupPlan plan(listed(), {"claude-code", "codex", "opencode", "pi", "hermes"}, {});
    ASSERT_EQ(plan.connects, QStringList({"pi", "hermes"}));
    QString message;
    try {
        HarnessStandIn::run(HarnessSetup::connect(plan, {}, options));
        ADD_FAILURE() << "the failed connection is reported";
    } catch (const CLIError& error) {
        message = error.errorDescription();
    }
    ASSERT_EQ(rig.secrets->size() + plain.secrets->size(), 2);
    QStringList secrets = *rig.secrets + *plain.secrets;
    // The secret in the quoted message is replaced by bullets while the words around it stay
    // readable.
    EXPECT_TRUE(message.startsWith("Gateway refused \u2022\u2022\u2022")) << message.toStdString();
    for (const QString& secret : secrets)
        EXPECT_FALSE(message.contains(secret));

    const QStringList runs = commands();
    // One look at the agents' list after the failure is enough to tell which new keys are in use.
    EXPECT_EQ(runs.count("configure list"), 1);
    QStringList locks = runs.filter("keys lock");
    ASSERT_EQ(locks.size(), 1) << runs.join(" | ").toStdString();
    // The locked key is hermes' own; pi keeps its new key.
    EXPECT_EQ(rig.progress, std::vector<QStringList>({{"pi"}}));
    const auto after = listed();
    EXPECT_TRUE(rowOf(after, "pi").connected);
    EXPECT_FALSE(rowOf(after, "hermes").connected);

    // No argument vector ever carried a key.
    for (const QString& secret : secrets)
        EXPECT_FALSE(logBytes().contains(secret.toUtf8()));
}

TEST_F(HarnessSetupTest, AConnectThatFailsWhileTheAgentShowsTheKeyLocksNothing) {
    // The CLI wrote the key and then failed: the agent shows it, so it must stay usable.
    scenario(R"({"rules": [{"command": "configure disconnect", "status": 1}]})");
    Rig rig;
    auto options = rig.options();
    options.run = changing(options.run, [](const QStringList& args, QByteArray out) {
        if (args.mid(0, 2) == QStringList{"configure", "connect"})
            throw CLIError::failed(1, "Connected, but the agent did not answer.");
        return out;
    });
    const HarnessSetupPlan plan(listed(), {"claude-code", "codex", "opencode", "hermes"}, {});
    EXPECT_THROW(HarnessStandIn::run(HarnessSetup::connect(plan, {}, options)), CLIError);
    // Locking this key would cut off an agent that already uses it.
    EXPECT_EQ(commands().filter("keys lock").size(), 0);
    EXPECT_TRUE(rowOf(listed(), "hermes").connected);
}

TEST_F(HarnessSetupTest, ACancelDuringTheSettleWaitLocksTheNewKeys) {
    Rig rig;
    const HarnessSetupPlan plan(listed(), {"claude-code", "codex", "opencode", "pi", "hermes"}, {});
    // The wait for the keys to settle is where the user cancels.
    try {
        // The answer is false for a wait of 2 seconds, the settling wait, which places the cancel
        // after both keys exist and before the first connect.
        HarnessStandIn::run(
            HarnessSetup::connect(plan, {}, rig.options([](double s) { return s != 2; })));
        ADD_FAILURE();
    } catch (const CLIError& error) {
        EXPECT_EQ(error.kind(), CLIError::Kind::cancelled);
    }
    // Both keys were made and no agent holds either, so both are locked and no connect is tried.
    const QStringList runs = commands();
    EXPECT_EQ(runs.filter("keys create").size(), 2);
    EXPECT_EQ(runs.filter("keys lock").size(), 2);
    EXPECT_EQ(runs.filter("configure connect").size(), 0);
    // Asks the CLI for its keys to see that the locks took effect, beyond the lock commands having
    // been run.
    CLIWorker worker;
    const QByteArray keys = worker.run(HarnessStandIn::cli(), Command::listKeys);
    for (const QString& secret : *rig.secrets)
        EXPECT_TRUE(keys.contains(
            ("\"last_four\":\"" + lastFourOf(secret) + "\",\"locked\":true").toUtf8()))
            << keys.toStdString();
}

TEST_F(HarnessSetupTest, CreationRetriesOnlyWhatMayPass) {
    struct Case {
        const char* rule;
        int attempts;
        std::vector<double> waits;
    };
    // Status 1 may pass, so it is tried four times with waits of 1, 2 and 3 seconds between;
    // status 2 will not change on a repeat and ends after one attempt.
    const std::vector<Case> cases{
        {R"({"command": "keys create", "status": 1, "message": "Busy."})", 4, {1, 2, 3}},
        {R"({"command": "keys create", "status": 2, "message": "Bad name."})", 1, {}},
    };
    for (const Case& c : cases) {
        QFile::remove(stateFolder() + "/state.json");
        // Without clearing the log the second case would count the four attempts of the first as
        // well.
        QFile::remove(stateFolder() + "/invocations.jsonl");
        scenario((std::string(R"({"rules": [)") + c.rule + "]}").c_str());
        Rig rig;
        const auto created = HarnessStandIn::run(
            HarnessSetup::createRetrying({{"hermes"}, "Corvane for Mac (hermes)"}, rig.options()));
        // The final failure is returned in the result and not thrown, so a caller creating several
        // keys can go on with those that worked.
        EXPECT_FALSE(created.key);
        EXPECT_TRUE(created.error);
        EXPECT_EQ(commands().filter("keys create").size(), c.attempts) << c.rule;
        EXPECT_EQ(rig.waits, c.waits) << c.rule;
    }
}

TEST_F(HarnessSetupTest, AKeyReplyWithoutItsSecretIsNotRetriedAndTheOthersStillConnect) {
    Rig rig;
    auto options = rig.options();
    // Cuts the secret out of the reply for the hermes key, which leaves valid JSON that describes
    // a key nobody can use.
    options.run = changing(options.run, [](const QStringList& args, QByteArray out) {
        if (args.contains("Corvane for Mac (hermes)"))
            out = QString::fromUtf8(out)
                      .remove(QRegularExpression(",?\"secret\":\"[^\"]*\""))
                      .toUtf8();
        return out;
    });
    const HarnessSetupPlan plan(listed(), {"claude-code", "codex", "opencode", "pi", "hermes"}, {});
    try {
        HarnessStandIn::run(HarnessSetup::connect(plan, {}, options));
        ADD_FAILURE();
    } catch (const CLIError& error) {
        // The error comes out at the end of the run, after pi has been connected with its own key.
        EXPECT_EQ(error.errorDescription(),
                  "Corvane created a key but didn't return it. Try again.");
    }
    // One creation per agent: the key does exist on the account, so another try would add a second
    // one.
    EXPECT_EQ(commands().filter("keys create").size(), 2);
    EXPECT_EQ(commands().filter("configure list").size(), 0);
    EXPECT_EQ(rig.progress, std::vector<QStringList>({{"pi"}}));
    EXPECT_TRUE(rowOf(listed(), "pi").connected);
}

// A creation that timed out may have made a key whose reply was lost: nobody holds it, so it is
// locked once the run is over, while keys in use and the user's other keys stay.
TEST(HarnessSetupLostReply, KeysLeftByATimedOutCreationAreLocked) {
    // Stands in for the CLI's account: it counts creations and collects the ids of locked keys. It
    // is shared by pointer because the copies of the run operation all have to see the same one.
    struct Account {
        QStringList locked;
        int creates = 0;
    };
    auto account = std::make_shared<Account>();
    HarnessSetup::Options options;
    options.wait = [](double) -> QCoro::Task<bool> {
        return []() -> QCoro::Task<bool> {
            co_return true;
        }();
    };
    options.run = [account](QStringList a, Environment) -> QCoro::Task<QByteArray> {
        return [](std::shared_ptr<Account> acc, QStringList args) -> QCoro::Task<QByteArray> {
            const QString words = args.join(' ');
            if (words.startsWith("keys create")) {
                // The counter is raised before the throw, so the first creation times out and the
                // retry gets key_new.
                if (acc->creates++ == 0)
                    throw CLIError::timedOut(); // made key_lost, reply lost
                // The raw strings use the delimiter j because the key name ends in a bracket
                // followed by a quote, which would close a plain raw string early.
                co_return R"j({"id": "key_new", "name": "Corvane for Mac (hermes)", "secret": "sk_cv_secretABCD"})j";
            }
            // Three unlocked keys share the name that was being created. key_old is shown by pi
            // and key_new by hermes in the agents' list below, so key_lost is the one left without
            // a holder. key_ci has another name and is left alone even though no agent shows it.
            if (words.startsWith("keys list"))
                co_return R"j({"data": [
                    {"id": "key_old", "name": "Corvane for Mac (hermes)", "last_four": "OLD1", "locked": false},
                    {"id": "key_lost", "name": "Corvane for Mac (hermes)", "last_four": "LOST", "locked": false},
                    {"id": "key_new", "name": "Corvane for Mac (hermes)", "last_four": "ABCD", "locked": false},
                    {"id": "key_ci", "name": "CI pipeline", "last_four": "CI00", "locked": false}]})j";
            if (words.startsWith("configure list"))
                co_return R"j([{"harness": "hermes", "name": "Hermes", "installed": true, "connected": true, "api_key": "sk_\u2026ABCD"},
                              {"harness": "pi", "name": "Pi", "installed": true, "connected": true, "api_key": "sk_\u2026OLD1"}])j";
            // The key id is the last argument of the lock command.
            if (words.startsWith("keys lock"))
                acc->locked.append(args.last());
            co_return "{}";
        }(account, std::move(a));
    };
    HarnessStandIn::run(
        HarnessSetup::createAndConnect({{{"hermes"}, "Corvane for Mac (hermes)"}}, options));
    EXPECT_EQ(account->locked, QStringList({"key_lost"}));
}

// The default wait ends at the scheduler's call, not before, and a cancel from another thread
// ends it early with false.
TEST(HarnessSetupWait, EndsAtTheSchedulersCallOrAtTheCancel) {
    FakeScheduler scheduler;
    auto cancellation = std::make_shared<HarnessSetup::Cancellation>();
    // Built on a fake scheduler, so time moves by advance() alone and the wait's exact end can be
    // tested.
    const HarnessSetup::Wait wait = HarnessSetup::sleeping(cancellation, scheduler);

    // The results outlive a failed assertion: the waits may still end after the test.
    auto ended = [](HarnessSetup::Wait w, double seconds,
                    std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
        auto waiting = w(seconds);
        *out = co_await waiting;
    };
    auto first = std::make_shared<std::optional<bool>>();
    ended(wait, 2, first);
    // One millisecond short of 2 seconds. Events are processed before the check, so a wait that
    // had wrongly ended would have had the chance to deliver its answer.
    scheduler.advance(std::chrono::milliseconds(1999));
    QCoreApplication::processEvents();
    EXPECT_FALSE(*first);
    scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(waitUntil([&] { return first->has_value(); }));
    EXPECT_TRUE(**first);

    auto second = std::make_shared<std::optional<bool>>();
    ended(wait, 60, second);
    // join() returns after cancel() has been called, so the check below waits for the answer to
    // reach this thread, not for the cancel itself.
    std::thread([cancellation] { cancellation->cancel(); }).join();
    ASSERT_TRUE(waitUntil([&] { return second->has_value(); }));
    EXPECT_FALSE(**second);
    // The 60 second call must be withdrawn as well; a cancelled wait leaves nothing behind in the
    // scheduler.
    EXPECT_EQ(scheduler.pending(), 0u);

    // Once cancelled, a wait ends at once.
    EXPECT_FALSE(runTask(wait(60)));
}

TEST(HarnessSetupErrors, OnlyACLIErrorIsOne) {
    // A null pointer and an exception of another type both give no value, so a caller can pass on
    // whatever it caught without testing it first.
    EXPECT_EQ(HarnessSetup::cliError(nullptr), std::nullopt);
    EXPECT_EQ(HarnessSetup::cliError(std::make_exception_ptr(std::runtime_error("x"))),
              std::nullopt);
    const auto e = HarnessSetup::cliError(std::make_exception_ptr(CLIError::timedOut()));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), CLIError::Kind::timedOut);
}

#include "companion/KeyedRead.h"

#include "CompanionFixture.h"
#include "cli/Command.h"
#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"

#include <QObject>

// The one road of the model's keyed reads, run against the stand-in CLI: the guard of a running
// key, its loading mark and stamp, the reader it ends, the account and revision its reply must
// still belong to, an owner gone before the reply, and the second try of a refused command.

namespace {

// Member order matters here: reads is built on pointers into scope and last and on the loading
// set, so it is declared after them and destroyed before them.
class KeyedReadTest : public CompanionFixture {
protected:
    // A family of reads over the signed-in model, its bookkeeping kept here.
    void SetUp() override {
        // The base has to be set up first, because connected() and the scope pointers taken from
        // it build on that.
        CompanionFixture::SetUp();
        Companion& c = connected();
        scope.gateway = &c.gateway();
        scope.account = &c.account();
        scope.selection = &c.selection();
        scope.clock = &clock;
        // The same UTC calendar that usageRun() uses, so the day ranges do not depend on the
        // machine's time zone.
        scope.calendar = [] {
            return Calendar::utc();
        };
        scope.actions = &c.harnessActions();
        // The second argument turns a key into the gateway's reader name, so key "a" reads as
        // "test:a". The last one counts each announced change of the loading set.
        reads = std::make_unique<KeyedRead<QString>>(
            &scope, [](const QString& key) { return QStringLiteral("test:") + key; },
            KeyedRead<QString>::Book::of(loading, &last, [this] { ++announced; }));
    }

    ReadRun usageRun() const {
        return ReadRun{.arguments = Command::usage(
                           HistoryRange::today().usageArguments(clock.now(), Calendar::utc()))};
    }
    // Copies the present status, swaps only the user's id and sets it back, so the account differs
    // while the rest stays as it was. It needs a status with a user in it, since both are
    // dereferenced unchecked.
    void otherAccount() {
        AccountStatus status = *companion->account().status();
        status.user->id = QStringLiteral("someone-else");
        companion->account().setStatus(status);
    }

    ReadScope scope;
    std::set<QString> loading;
    std::map<QString, SteadyTime> last;
    int announced = 0;
    std::unique_ptr<KeyedRead<QString>> reads;
    QObject owner;
};

// The 0.3 second delay keeps the first read running while the second start with the same key is
// turned away.
TEST_F(KeyedReadTest, ARunningKeyStartsOnceIsMarkedAndStampedAndEndsItsReader) {
    scenario(R"({"rules":[{"command":"account usage","delay_seconds":0.3}]})");
    std::vector<ReadReply> replies;
    auto land = [&](const ReadReply& reply) {
        replies.push_back(reply);
    };
    bool followed = false;
    ASSERT_TRUE(reads->start(&owner, "a", usageRun(), land, [&] { followed = true; }));
    // The refused start must leave no trace: announced stays at 1 below, and land is called once
    // in the end, not twice.
    EXPECT_FALSE(reads->start(&owner, "a", usageRun(), land));
    EXPECT_TRUE(reads->running("a"));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(last.at("a"), clock.monotonic());
    EXPECT_TRUE(companion->gateway().hasReader("test:a"));

    // Waits for the follow-up and not for the reply, so the checks after it also show that the
    // reply had landed by the time the follow-up ran.
    ASSERT_TRUE(waitUntil([&] { return followed; }));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].current);
    EXPECT_FALSE(replies[0].cancelled);
    EXPECT_TRUE(replies[0].decode<Usage>().ok());
    EXPECT_FALSE(reads->running("a"));
    // One announcement when the key was marked as loading and one when the mark was taken away.
    EXPECT_EQ(announced, 2);
    EXPECT_FALSE(companion->gateway().hasReader("test:a"));
}

TEST_F(KeyedReadTest, AReplyIsCurrentOnlyForTheAccountAndRevisionItStartedWith) {
    struct Case {
        const char* name;
        bool sameRevision;
        std::function<void()> meanwhile;
        bool current;
    };
    // The account counts even when sameRevision is false, while a revision bump counts only when
    // it is true. The cases share one companion, so the changed account and the bumped revision
    // carry over. The third case, for example, already starts as "someone-else" and goes stale
    // through the bump alone.
    const std::vector<Case> cases{
        {"nothing changed", true, [] {}, true},
        {"another account", false, [this] { otherAccount(); }, false},
        {"a harness change, asked for", true,
         [this] { companion->harnessActions().bumpRevision(); }, false},
        {"a harness change, not asked for", false,
         [this] { companion->harnessActions().bumpRevision(); }, true},
    };
    scenario(R"({"rules":[{"command":"account usage","delay_seconds":0.3}]})");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::optional<ReadReply> reply;
        ReadRun run = usageRun();
        run.sameRevision = test.sameRevision;
        // Each case uses its own name as the key, so no case can meet a mark left by another.
        ASSERT_TRUE(reads->start(&owner, test.name, std::move(run),
                                 [&](const ReadReply& r) { reply = r; }));
        // Runs after start has returned and within the delay, so the change falls between the
        // start of the read and its reply.
        test.meanwhile();
        ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
        // A stale reply still arrives with its bytes; only the current flag tells the reader not
        // to use it.
        EXPECT_TRUE(reply->bytes());
        EXPECT_EQ(reply->current, test.current);
    }
}

TEST_F(KeyedReadTest, AnOwnerGoneBeforeTheReplyLandsNothing) {
    scenario(R"({"rules":[{"command":"account usage","delay_seconds":0.3}]})");
    auto gone = std::make_unique<QObject>();
    bool landed = false, followed = false;
    ASSERT_TRUE(reads->start(
        gone.get(), "a", usageRun(), [&](const ReadReply&) { landed = true; },
        [&] { followed = true; }));
    // Destroys the owner while its run is still under way.
    gone.reset();
    // No callback is expected, so the end of the run has to be seen at the gateway. The events are
    // then processed once more, so that a callback still queued would show up before the checks.
    ASSERT_TRUE(waitUntil([&] { return companion->gateway().runsInFlight() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(landed);
    EXPECT_FALSE(followed);
}

TEST_F(KeyedReadTest, ARefusedCommandIsTriedOnceMoreAndItsReplyReshaped) {
    scenario(R"({"rules":[{"command":"account usage","status":2,)"
             R"("message":"No such option: --start","times":1}]})");
    std::optional<ReadReply> reply;
    ReadRun run = usageRun();
    int retried = 0;
    // Gets the error of the refused run and answers with a second command and a function that
    // reshapes its reply. The fixed text "reshaped" proves that the bytes delivered went through
    // that function.
    run.retry = [&](const std::exception_ptr& error) {
        ++retried;
        EXPECT_TRUE(CLIGateway::rejectsArguments(error));
        return std::optional(ReadRun::Retry{Command::usageDays(30), [](const QByteArray&) {
                                                return QByteArray("reshaped");
                                            }});
    };
    ASSERT_TRUE(reads->start(&owner, "a", std::move(run), [&](const ReadReply& r) { reply = r; }));
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(retried, 1);
    ASSERT_TRUE(reply->bytes());
    EXPECT_EQ(*reply->bytes(), "reshaped");
}

} // namespace

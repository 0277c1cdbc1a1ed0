/*
 * Drives the command bar's send mode, and the receiving of one shared chat, against a scripted
 * connector bridge, a fake clock and a test index. Each test builds a Sending with the tool
 * answers it wants, calls the model directly, then checks the draft, the notice, the recorded
 * telemetry or the log of tool calls. Bridge answers arrive in real time and are awaited with
 * waitUntil, while the search pause and hover delay pass only when a test advances the fake
 * scheduler. Saved people are what the choosing list starts from, so tests set them before
 * entering send mode.
 */
#include "CommandBarTestKit.h"
#include "commandbar/CommandBarModel.h"
#include "commandbar/SharedChats.h"
#include "deepsearch/bridge/ScriptedBridgeSetup.h"
#include "share/SlackShare.h"
#include "support/FakeScheduler.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = SendDraft::Phase::Kind;

namespace {

// A scripted tool's result goes under "answer", in the form connectorOutput gives it. The
// read_file script further down uses "blobBytes" in its place.
Json wrapped(const Json& object) {
    return Json::object({{"answer", connectorOutput(object)}});
}

// Two people and one channel, so a query of "@" leaves U1 and U3 of the three and "#" leaves only
// C2.
const SlackPerson ann{"U1", "Ann Lee", QString("ann.lee@example.com"), SlackPerson::Kind::person};
const SlackPerson ops{"C2", "ops", std::nullopt, SlackPerson::Kind::channel};
const SlackPerson bo{"U3", "Bo", std::nullopt, SlackPerson::Kind::person};

// The bar's model over a test index and the scripted bridge, with the world around it recorded.
struct Sending {
    // Declaration order matters: members are destroyed in reverse, so the model goes before the
    // share, the bridge, the scheduler and the index it works with.
    TestIndex sessions;
    FakeScheduler time;
    QString home = TestEnvironment::home();
    QString log = home + "/bridge.log";
    std::unique_ptr<ConnectorBridge> bridge;
    std::unique_ptr<SlackShare> slack;
    std::unique_ptr<CommandBarModel> model;
    // Read through bridgeSetUp at the time of the call, so a test can flip it after the model is
    // built.
    bool setUp = true;
    int prepared = 0;
    // Each record call adds one entry here and one to levels, so back() of both describes the same
    // event.
    std::vector<std::pair<QString, TelemetryFields>> recorded;
    std::vector<TelemetryLevel> levels;
    QList<QUrl> links;
    int closes = 0;

    explicit Sending(Json tools) {
        configureScriptedBridge(home, SCRIPTED_BRIDGE, Json::object({{"tools", std::move(tools)}}),
                                log);
        bridge = std::make_unique<ConnectorBridge>(home);
        slack = std::make_unique<SlackShare>(*bridge);
        sessions.add({.id = "s1", .title = "Fix the login page", .cwd = home + "/app"});
        writeTestFile(
            home + "/.claude/projects/-app/s1.jsonl",
            R"({"type":"user","message":{"content":"Fix the login page"},"sessionId":"s1"})"
            "\n");
        CommandBarModel::Services s;
        // Clock and scheduler come from the same fake, so advancing it moves both together.
        s.clock = &time.clock();
        s.scheduler = &time;
        s.runningKeys = [] {
            return QSet<QString>();
        };
        s.openSession = [](const IndexedSession&, bool, bool) {
        };
        s.record = [this](const QString& action, const TelemetryFields& fields,
                          TelemetryLevel level) {
            recorded.emplace_back(action, fields);
            levels.push_back(level);
        };
        s.sendChatKeycap = [] {
            return QStringLiteral(">");
        };
        s.refreshIndex = [](SessionIndex&) {
        };
        s.syncVistrel = [](SessionIndex&, std::function<bool()>) -> QCoro::Task<bool> {
            co_return false;
        };
        s.bridgeSetUp = [this] {
            return setUp;
        };
        s.prepareBridge = [this] {
            ++prepared;
        };
        s.fetchOffers = [](CommandBarModel&) {
        };
        s.slack = slack.get();
        s.openLink = [this](const QUrl& link) {
            links << link;
        };
        model = std::make_unique<CommandBarModel>(*sessions.index, false, s);
        model->close = [this] {
            ++closes;
        };
        model->open();
        // The first listing arrives later than open() returns, and entering send mode needs a
        // selected row. EXPECT is used because gtest's ASSERT macros return from the function and
        // can't stand in a constructor.
        EXPECT_TRUE(waitUntil([&] { return !model->rows().empty(); }));
    }
    ~Sending() {
        // The service callbacks write to members of this object, so work still under way has to
        // end before they are destroyed.
        waitUntil([&] { return model->idle(); });
    }

    // Call this only between enter() and leave(): it dereferences the draft without checking that
    // there is one.
    const SendDraft& draft() const { return *model->sendMode()->draft(); }
    // Ids in the order they are listed, so comparing them checks the ranking as well as the
    // filter.
    QStringList people() const {
        QStringList out;
        for (const SlackPerson& person : draft().people)
            out << person.id;
        return out;
    }
    // Names the connector tools called so far, in order, from the bridge's log. Only lines holding
    // "tools/call" count; the three characters before the JSON are cut off, and the name is read
    // from params.arguments.tool. A log that can't be opened gives an empty list.
    QStringList tools() const {
        QStringList out;
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.contains("\"tools/call\""))
                    out << QString::fromStdString(Json::parse(line.mid(3).toStdString())
                                                      .find("params")
                                                      ->find("arguments")
                                                      ->find("tool")
                                                      ->toString());
        return out;
    }
    // A failed ASSERT ends only this helper, so the test goes on to its next checks. The message
    // carries the phase and its text, which tell why the awaited phase never came.
    void waitFor(Kind kind) {
        ASSERT_TRUE(waitUntil([&] { return draft().phase.kind == kind; }, 30s))
            << int(draft().phase.kind) << " " << draft().phase.text.toStdString();
    }
};

TEST(CommandBarSend, EnteringSendModeNeedsASendableSessionAndSlack) {
    Sending s(Json::object());
    s.sessions.add({.harness = "pi", .id = "p1", .title = "Pi work", .updated = 1800000000});
    s.model->setQuery("pi work");
    // enter() acts on the selected row, and the selection follows the query only once the listing
    // is done, so each query is awaited first.
    ASSERT_TRUE(waitUntil([&] { return s.model->selection() == "pi:p1"; }));
    s.model->sendMode()->enter();
    EXPECT_EQ(s.model->notice(), "Pi chats can't be sent yet.");
    EXPECT_EQ(s.model->mode(), CommandBarModel::Mode::Quick);

    s.model->setQuery("login");
    ASSERT_TRUE(waitUntil([&] { return s.model->selection() == "claude-code:s1"; }));
    s.setUp = false;
    s.model->sendMode()->enter();
    EXPECT_EQ(s.model->notice(), "Turn on connectors for Claude Code or Pi to share: "
                                 "Corvane\u2019s menu \u2192 Settings \u2192 Onboard Again.");
    // Covers both refusals above: the Pi chat and the missing setup are each turned down before
    // the bridge is prepared.
    EXPECT_EQ(s.prepared, 0);

    s.setUp = true;
    SharedChats::setPeople({ann, ops});
    s.model->sendMode()->enter();
    EXPECT_EQ(s.model->mode(), CommandBarModel::Mode::Send);
    EXPECT_EQ(s.prepared, 1);
    // The query field now filters people, so entering empties it; the text it held, "login", is
    // kept for leave() to put back.
    EXPECT_EQ(s.model->query(), "");
    EXPECT_EQ(s.draft().phase.kind, Kind::choosing);
    EXPECT_EQ(s.people(), (QStringList{"U1", "C2"}));
    EXPECT_EQ(s.draft().highlighted, "U1");
    s.model->sendMode()->leave();
    EXPECT_EQ(s.model->query(), "login"); // back where it came from
}

TEST(CommandBarSend, TheListFiltersAtOnceAndAsksSlackOnlyAfterThePause) {
    Sending s(Json::object(
        {{"search_workspace",
          wrapped(Json::object(
              {{"channels", Json::array({Json::object({{"id", "C7"}, {"name", "ops-alerts"}}),
                                         Json::object({{"id", "C2"}, {"name", "ops"}})})}}))}}));
    SharedChats::setPeople({ann, ops, bo});
    s.model->sendMode()->enter();
    s.model->setQuery("@");
    EXPECT_EQ(s.people(), (QStringList{"U1", "U3"})); // only people, no search
    EXPECT_FALSE(s.draft().looking);
    s.model->setQuery("#");
    EXPECT_EQ(s.people(), QStringList{"C2"});
    // Two queries with no time passing between them: the second replaces the search the first had
    // waiting. The list is still filtered at once from the saved people, and looking is already
    // true though nothing has been asked.
    s.model->setQuery("#o");
    s.model->setQuery("#op");
    EXPECT_EQ(s.people(), QStringList{"C2"});
    EXPECT_TRUE(s.draft().looking);
    // Fake time takes the query past its pause; the answer itself then comes from the bridge in
    // real time.
    s.time.advance(140ms);
    ASSERT_TRUE(waitUntil([&] { return !s.draft().looking; }));
    // C2 is both saved and found, yet listed once, and the order is the one the search answered
    // in.
    EXPECT_EQ(s.people(), (QStringList{"C7", "C2"}));
    EXPECT_EQ(s.draft().highlighted, "C2");                // still listed, so it stays
    EXPECT_EQ(s.tools(), QStringList{"search_workspace"}); // only the last query was asked

    // The highlight is on the second of two rows. One step up reaches C7, another stays there, and
    // five steps down stop at C2: moves are held within the list and don't wrap.
    s.model->sendMode()->movePerson(-1);
    EXPECT_EQ(s.draft().highlighted, "C7");
    s.model->sendMode()->movePerson(-1);
    EXPECT_EQ(s.draft().highlighted, "C7");
    s.model->sendMode()->movePerson(5);
    EXPECT_EQ(s.draft().highlighted, "C2");
    s.model->sendMode()->choose();
    EXPECT_EQ(s.draft().phase.kind, Kind::writing);
    EXPECT_EQ(s.draft().recipient,
              (SlackPerson{"C2", "ops", std::nullopt, SlackPerson::Kind::channel}));
    // The same field now takes the note, so the text of the search must not stay in it.
    EXPECT_EQ(s.model->query(), "");
    s.model->sendMode()->changePerson();
    EXPECT_EQ(s.draft().phase.kind, Kind::choosing);
    // With the query empty the list is the saved people again, in saved order; C7, known only from
    // the search, is gone.
    EXPECT_EQ(s.people(), (QStringList{"U1", "C2", "U3"}));
    EXPECT_FALSE(s.draft().recipient);
}

TEST(CommandBarSend, AFailedLookupLeavesAnEmptyListWithTheReason) {
    // The tool call itself succeeds and the error sits inside its answer, so this covers a refusal
    // by Slack and not a broken bridge.
    Sending s(
        Json::object({{"search_workspace", wrapped(Json::object({{"error", "Error: boom"}}))}}));
    s.model->sendMode()->enter();
    EXPECT_TRUE(s.people().isEmpty());
    s.model->sendMode()->choose(); // nothing highlighted: nothing happens
    EXPECT_EQ(s.draft().phase.kind, Kind::choosing);
    s.model->setQuery("jane");
    s.time.advance(140ms);
    ASSERT_TRUE(waitUntil([&] { return !s.draft().looking; }));
    EXPECT_TRUE(s.people().isEmpty());
    // The user sees a general sentence; the raw "Error: boom" is not passed on.
    EXPECT_EQ(s.draft().problem, "Slack didn\u2019t accept that. Try again in a moment.");
    EXPECT_FALSE(s.draft().highlighted);
}

// Scripts the tools a delivery uses. The upload address is on the loopback interface, so no
// request leaves the machine, and postFails picks whether send_message answers with an error or
// with a message timestamp.
Json sendingTools(bool postFails) {
    return Json::object(
        {{"get_current_user_profile",
          wrapped(
              Json::object({{"user", Json::object({{"id", "U9"}, {"real_name", "Dana Reyes"}})}}))},
         {"open_conversation", wrapped(Json::object({{"channel", "D1"}}))},
         {"get_file_upload_url",
          wrapped(Json::object({{"file_id", "F1"}, {"upload_url", "http://127.0.0.1:9/nowhere"}}))},
         {"send_message", wrapped(postFails ? Json::object({{"error", "not_in_channel"}})
                                            : Json::object({{"ts", "1.5"}}))}});
}

TEST(CommandBarSend, AFailedDeliveryCanBeRetriedWithTheSameNote) {
    Sending s(sendingTools(true));
    SharedChats::setPeople({bo});
    s.model->sendMode()->enter();
    // Ann is chosen directly though only Bo is saved, which lets the check on SharedChats below
    // show that a failed delivery doesn't add its recipient.
    s.model->sendMode()->choose(ann);
    s.model->setQuery("  look at the retry loop \n");
    s.model->sendMode()->deliver();
    // Checked with no wait in between: deliver() sets the phase and empties the field before it
    // returns.
    EXPECT_EQ(s.draft().phase.text, "Packing the chat");
    EXPECT_EQ(s.model->query(), "");
    s.waitFor(Kind::failed);
    // The upload address answers nothing, so the transport fails before any message is posted.
    EXPECT_EQ(s.draft().phase.text, "Slack couldn\u2019t be reached.");
    // The note is trimmed at both ends, so the leading spaces and the trailing space and newline
    // are gone.
    EXPECT_EQ(s.draft().note, "look at the retry loop");
    EXPECT_EQ(SharedChats::people(), std::vector{bo});
    ASSERT_EQ(s.recorded.back().first, "chat_sent");
    EXPECT_EQ(s.recorded.back().second.at("outcome"), TelemetryValue(QStringLiteral("failed")));
    EXPECT_EQ(s.recorded.back().second.at("has_note"), TelemetryValue(true));
    EXPECT_EQ(s.levels.back(), TelemetryLevel::error);
    // Text typed after the failure is not taken up: the second delivery keeps the note of the
    // first.
    s.model->setQuery("another note");
    s.model->sendMode()->deliver();
    s.waitFor(Kind::failed);
    EXPECT_EQ(s.draft().note, "look at the retry loop");

    // A draft left and opened again shows the choosing phase, not an old outcome.
    s.model->sendMode()->leave();
    s.model->sendMode()->enter();
    EXPECT_EQ(s.draft().phase.kind, Kind::choosing);
}

// A link to a 70 MB file (past the line cap were it held whole): the download stops at the chat
// size cap and says why.
TEST(CommandBarSend, AReceivedFileFarPastAChatsSizeIsRefusedAsTooLarge) {
    Sending s(Json::object({{"read_file", Json::object({{"blobBytes", 70'000'000}})}}));
    // The offer is handed over directly, without listing the inbox, so read_file is the only tool
    // call in the log.
    s.model->receiving()->receive(SharedChatOffer{"F1", "Big", "claude-code", "Ann", {}});
    ASSERT_TRUE(waitUntil([&] { return s.recorded.back().first == "chat_received"; }, 30s));
    EXPECT_EQ(s.model->notice(),
              "That file is too large to be a chat sent from Corvane: chats are at most 5 MB.");
    EXPECT_EQ(s.tools(), QStringList{"read_file"});
}

TEST(CommandBarSend, HoveringShowsTheChatDetailsOnlyAfterTheDelay) {
    Sending s(Json::object());
    s.model->sendMode()->enter();
    // Hovering for 200 ms and then leaving drops the pending display: at 300 ms in all, past the
    // 250 ms that suffice below, the details are still hidden.
    s.model->sendMode()->hoverChat(true);
    s.time.advance(200ms);
    s.model->sendMode()->hoverChat(false);
    s.time.advance(100ms);
    EXPECT_FALSE(s.model->sendMode()->detailsShown());
    s.model->sendMode()->hoverChat(true);
    s.time.advance(250ms);
    EXPECT_TRUE(s.model->sendMode()->detailsShown());
    s.model->sendMode()->hoverChat(false);
    // Hiding has no delay, so no time is advanced before this check.
    EXPECT_FALSE(s.model->sendMode()->detailsShown());
}

} // namespace

/*
 * Runs the sharing service against a scripted connector bridge and a local upload server, and
 * checks both what it returns and which tool calls it makes. Sending asks for an upload address,
 * posts the bytes there, sends the message and attaches the file to it; the inbox gathers message
 * lists and reads their threads for files. Each test scripts the answers by tool name, runs a task
 * through outcome() and then reads the requests back from the bridge's log. The service keeps
 * state between calls, so the number and order of calls within a test matter.
 */
#include "share/SlackShare.h"

#include "LoopbackUpload.h"
#include "ShareTestKit.h"
#include "deepsearch/bridge/ScriptedBridgeSetup.h"
#include "share/SessionShare.h"
#include "share/SlackMessages.h"
#include "support/FakeClock.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace ShareTestKit;

namespace {

Json wrapped(const Json& object) {
    return connectorOutput(object);
}

// A script entry that gives the same answer each time its tool is called. Tests that need changing
// answers use a list under "answers", and those that depend on the arguments use "cases".
Json answering(const Json& object) {
    return Json::object({{"answer", wrapped(object)}});
}

// Compact text with sorted keys, so member order does not matter.
std::string written(const Json& value) {
    return value.write();
}

struct Call {
    std::string tool;
    Json arguments;
};

// The sharing service over the scripted bridge, with a clock the test sets.
struct Slack {
    // Numbers the log files so that each instance in the process has its own. Tests build several
    // instances in a loop, and with a shared log calls() would also return the requests of earlier
    // rounds.
    static inline int made = 0;
    QString home = TestEnvironment::home();
    QString log = home + "/bridge-" + QString::number(++made) + ".log";
    FakeClock clock{QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC)};
    // Members are destroyed in reverse order, so the service goes before the bridge and the clock
    // it was built on. Keep it last.
    std::unique_ptr<ConnectorBridge> bridge;
    std::unique_ptr<SlackShare> slack;

    explicit Slack(const Json& tools) {
        configureScriptedBridge(home, SCRIPTED_BRIDGE, Json::object({{"tools", tools}}), log);
        bridge = std::make_unique<ConnectorBridge>(home);
        slack = std::make_unique<SlackShare>(*bridge, clock);
    }

    // Reads the whole log again each time, so a result is a snapshot and a later one also holds
    // the earlier calls at the same indices.
    std::vector<Call> calls() const {
        std::vector<Call> out;
        // The log has other lines too; the ones wanted start with "in " and carry a tool call. The
        // three characters of that prefix are cut off before the rest is parsed as JSON.
        for (const QByteArray& line : read(log).split('\n')) {
            if (!line.startsWith("in ") || !line.contains("\"tools/call\""))
                continue;
            const Json request = Json::parse(line.mid(3).toStdString());
            // The service's tools are called through an outer tool, so the name and arguments of
            // interest lie one level down, inside the arguments of the outer call.
            const Json* inner = request.find("params")->find("arguments");
            out.push_back({inner->find("tool")->toString(), *inner->find("arguments")});
        }
        return out;
    }
    std::vector<std::string> tools() const {
        std::vector<std::string> out;
        for (const Call& call : calls())
            out.push_back(call.tool);
        return out;
    }
};

// Stores either the value or the explained failure, so no exception leaves the coroutine. The task
// and the shared slot are taken by value and live in the coroutine's frame, which keeps them valid
// even if outcome() gives up waiting first. T can't be QString, since a variant holding that type
// twice couldn't tell a value from a failure.
template <typename T>
QCoro::Task<void> settle(QCoro::Task<T> task,
                         std::shared_ptr<std::optional<std::variant<T, QString>>> into) {
    try {
        T value = co_await task;
        *into = std::move(value);
    } catch (...) {
        *into = SlackShare::explain(std::current_exception());
    }
}

// The task's value, or the sentence the user would see for its failure. (QCoro's own waitFor
// never returns from a task that throws.)
template <typename T> std::variant<T, QString> outcome(QCoro::Task<T>&& task) {
    auto into = std::make_shared<std::optional<std::variant<T, QString>>>();
    // The returned task can be dropped because a QCoro task starts at once and runs on without its
    // handle. Its end shows in the slot, which the wait below polls.
    settle(std::move(task), into);
    // After 60 seconds the expectation fails and the caller gets "(no answer)", so a task that
    // hangs fails its test and doesn't block the run.
    EXPECT_TRUE(waitUntil([&] { return into->has_value(); }, std::chrono::seconds(60)));
    return into->value_or(QString("(no answer)"));
}

// An empty text means success. Tests assert on it before they take the value, because std::get
// throws when the variant holds the failure.
template <typename T> QString failure(const std::variant<T, QString>& result) {
    return std::holds_alternative<QString>(result) ? std::get<QString>(result) : QString();
}

SharedChat chat() {
    SharedChat c;
    c.harness = "codex";
    c.sessionID = "01977100-0000-7000-8000-0000000000aa";
    c.title = "Fix the login page";
    c.home = "/home/dana";
    c.turns = 3;
    c.sender = "Dana Reyes";
    c.sent = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    return c;
}

const SlackPerson jane{"U02JANE", "Jane Doe", QString("jane.doe@example.com"),
                       SlackPerson::Kind::person};
const SlackPerson eng{"C02ENG", "eng", std::nullopt, SlackPerson::Kind::channel};

TEST(SlackShare, SendingAChatOpensTheConversationUploadsPostsAndAttachesInThatOrder) {
    LoopbackUpload upload;
    // The answers feed the later calls: D1 becomes the channel of the message and of the attach,
    // F1 goes into the message's link and the attached file, and the message's ts becomes the
    // thread the file is attached to.
    Slack s(Json::object(
        {{"open_conversation", answering(Json::object({{"channel", "D1"}}))},
         {"get_file_upload_url",
          answering(Json::object({{"file_id", "F1"}, {"upload_url", upload.url().toString()}}))},
         {"send_message",
          answering(Json::object(
              {{"ts", "1750000000.000100"},
               {"permalink", "https://acme.slack.com/archives/D1/p1750000000000100"}}))},
         {"complete_file_upload", answering(Json::object({{"ok", true}}))}}));
    QStringList progress;
    const auto result = outcome(s.slack->send("PACKED", chat(), jane, "look at this",
                                              [&](const QString& line) { progress << line; }));
    ASSERT_EQ(failure(result), "");
    EXPECT_EQ(std::get<QUrl>(result).toString(),
              "https://acme.slack.com/archives/D1/p1750000000000100");
    // Three lines for four tool calls: the attach isn't announced.
    EXPECT_EQ(progress, (QStringList{"Opening a message to Jane Doe", "Uploading the chat",
                                     "Sending to Jane Doe"}));
    const auto calls = s.calls();
    ASSERT_EQ(s.tools(), (std::vector<std::string>{"open_conversation", "get_file_upload_url",
                                                   "send_message", "complete_file_upload"}));
    EXPECT_EQ(written(calls[0].arguments), written(Json::object({{"user", "U02JANE"}})));
    // The file name is the title's slug, the agent and the extension. The length is the byte count
    // of the data, 6 for "PACKED", and not that of its name or title.
    EXPECT_EQ(written(calls[1].arguments),
              written(Json::object(
                  {{"filename", "fix-the-login-page.codex.corvanechat"}, {"length", 6}})));
    // The blocks are built with the same function the service uses, so this checks which values
    // are passed on, with false for a person. The message has to come after the upload address, as
    // it needs the file ID.
    EXPECT_EQ(written(calls[2].arguments),
              written(Json::object(
                  {{"blocks", SlackMessages::message(chat(), "look at this", "F1", false)},
                   {"channel", "D1"},
                   {"text", "Dana Reyes shared a Corvane chat with you: Fix the login page"}})));
    EXPECT_EQ(written(calls[3].arguments),
              written(Json::object(
                  {{"channel_id", "D1"},
                   {"files",
                    Json::array({Json::object({{"id", "F1"}, {"title", "Fix the login page"}})})},
                   {"thread_ts", "1750000000.000100"}})));
    // The bytes go straight to the upload address and not through the bridge, so they show up here
    // and not among the tool calls.
    ASSERT_EQ(upload.requests.size(), 1);
    EXPECT_EQ(upload.requests[0].method, "POST");
    EXPECT_EQ(upload.requests[0].headers.value("content-type"), "application/octet-stream");
    EXPECT_EQ(upload.requests[0].body, "PACKED");

    // A channel is its own destination and is written to as a channel.
    QStringList lines;
    outcome(s.slack->send("PACKED", chat(), eng, "", [&](const QString& line) { lines << line; }));
    EXPECT_EQ(lines, (QStringList{"Uploading the chat", "Sending to #eng"}));
    // The log still holds the four calls of the first send. Index 4 is therefore the first call of
    // this one, and it asks for an upload address and not for a conversation.
    const auto again = s.calls();
    EXPECT_EQ(again[4].tool, "get_file_upload_url");
    EXPECT_EQ(*again[5].arguments.find("channel"), Json("C02ENG"));
    EXPECT_EQ(*again[5].arguments.find("text"),
              Json("Dana Reyes shared a Corvane chat: Fix the login page"));
}

TEST(SlackShare, OnlyAnUploadAnsweredWith200GoesOnToThePost) {
    // Other success codes are refused like a server error. The list of tools shows that the send
    // stops there: with no message posted yet, nothing has to be taken back.
    for (int status : {201, 204, 500}) {
        LoopbackUpload upload(status);
        Slack s(
            Json::object({{"get_file_upload_url",
                           answering(Json::object(
                               {{"file_id", "F1"}, {"upload_url", upload.url().toString()}}))}}));
        const auto result =
            outcome(s.slack->send("PACKED", chat(), eng, "", [](const QString&) {}));
        EXPECT_EQ(failure(result), "Slack didn\u2019t take the upload.") << status;
        EXPECT_EQ(s.tools(), std::vector<std::string>{"get_file_upload_url"}) << status;
    }
    // The first two addresses are turned down as a bad answer from the connected services. The
    // loopback one is accepted and fails on connecting, as nothing is expected to listen on port
    // 1, which gives the sentence for a transport error.
    const std::pair<QString, QString> addresses[] = {
        {"http://uploads.example.com/F1", "Your connected services couldn\u2019t be reached."},
        {"not a url at all", "Your connected services couldn\u2019t be reached."},
        {"http://127.0.0.1:1/F1", "Slack couldn\u2019t be reached."},
    };
    for (const auto& [address, sentence] : addresses) {
        Slack s(Json::object(
            {{"get_file_upload_url",
              answering(Json::object({{"file_id", "F1"}, {"upload_url", Json(address)}}))}}));
        const auto result =
            outcome(s.slack->send("PACKED", chat(), eng, "", [](const QString&) {}));
        EXPECT_EQ(failure(result), sentence) << address.toStdString();
    }
}

TEST(SlackShare, AFailedAttachTakesTheMessageBackAndReportsTheAttachError) {
    // The message is already posted when the attach fails, so it has to be deleted or it would
    // offer a file that isn't there. Whether or not the deletion works, the user sees the attach
    // error: "cant_delete" doesn't replace "not_in_channel".
    for (bool deletionFails : {false, true}) {
        LoopbackUpload upload;
        Slack s(Json::object(
            {{"get_file_upload_url",
              answering(
                  Json::object({{"file_id", "F1"}, {"upload_url", upload.url().toString()}}))},
             {"send_message", answering(Json::object({{"ts", "1.5"}}))},
             {"complete_file_upload", answering(Json::object({{"error", "not_in_channel"}}))},
             {"delete_message", deletionFails ? answering(Json::object({{"error", "cant_delete"}}))
                                              : answering(Json::object({{"ok", true}}))}}));
        const auto result =
            outcome(s.slack->send("PACKED", chat(), eng, "", [](const QString&) {}));
        EXPECT_EQ(failure(result), "Join that channel in Slack first, then try again.");
        const auto calls = s.calls();
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[3].tool, "delete_message");
        // The deletion names the message by its channel and the ts from the send, here "1.5".
        EXPECT_EQ(written(calls[3].arguments),
                  written(Json::object({{"channel", "C02ENG"}, {"timestamp", "1.5"}})));
    }
}

TEST(SlackShare, TheMessageLinkFallsBackToTheThreadThenToTheAppRedirect) {
    struct Case {
        const char* permalink;
        Json thread;
        QString link;
    };
    // A link is taken if it is https and on a Slack host. The first case has the right host but
    // http, the second https but another host, so both go on to the thread. There the message must
    // carry the ts of the sent one: "1.5" fits and its link is used, "9.9" doesn't, and the
    // redirect built from the channel ID remains.
    const Case cases[] = {
        {"http://acme.slack.com/archives/C02ENG/p1",
         Json::object(
             {{"messages", Json::array({Json::object(
                               {{"ts", "1.5"},
                                {"permalink", "https://acme.slack.com/archives/C02ENG/p15"}})})}}),
         "https://acme.slack.com/archives/C02ENG/p15"},
        {"https://slack.example.org/archives/C02ENG/p1",
         Json::object(
             {{"messages", Json::array({Json::object(
                               {{"ts", "9.9"}, {"permalink", "https://x.slack.com/a"}})})}}),
         "https://slack.com/app_redirect?channel=C02ENG"},
    };
    for (const Case& c : cases) {
        LoopbackUpload upload;
        Slack s(Json::object(
            {{"get_file_upload_url",
              answering(
                  Json::object({{"file_id", "F1"}, {"upload_url", upload.url().toString()}}))},
             {"send_message", answering(Json::object({{"ts", "1.5"}, {"permalink", c.permalink}}))},
             {"get_thread_replies", answering(c.thread)}}));
        const auto result =
            outcome(s.slack->send("PACKED", chat(), eng, "", [](const QString&) {}));
        ASSERT_EQ(failure(result), "");
        EXPECT_EQ(std::get<QUrl>(result).toString(), c.link);
        const auto calls = s.calls();
        // The thread is read last, after the attach, and a link that can't be found there doesn't
        // turn a finished send into a failure.
        EXPECT_EQ(calls.back().tool, "get_thread_replies");
        EXPECT_EQ(
            written(calls.back().arguments),
            written(Json::object({{"channel", "C02ENG"}, {"limit", 1}, {"thread_ts", "1.5"}})));
    }
}

TEST(SlackShare, TheSignedInUserIsAskedOnceAndAFailureIsAskedAgain) {
    // The first answer holds no user and the second one does. A failure isn't kept, so the second
    // request goes to the bridge again, and from then on the stored user is returned.
    Slack s(Json::object(
        {{"get_current_user_profile",
          Json::object(
              {{"answers",
                Json::array({answering(Json::object({{"nobody", true}})),
                             answering(Json::object(
                                 {{"user", Json::object({{"id", "U01DANA"},
                                                         {"real_name", "Dana Reyes"}})}}))})}})}}));
    EXPECT_EQ(failure(outcome(s.slack->me())), "Your connected services couldn\u2019t be reached.");
    EXPECT_EQ(std::get<SlackPerson>(outcome(s.slack->me())).name, "Dana Reyes");
    for (int again = 0; again < 2; ++again) // the kept user is handed out as a copy
        EXPECT_EQ(std::get<SlackPerson>(outcome(s.slack->me())).id, "U01DANA");
    // One failed call and one good one; the two requests after them add none.
    EXPECT_EQ(s.calls().size(), 2u);
}

TEST(SlackShare, PeopleAreSearchedByTheKindTheTextAsksFor) {
    Slack s(Json::object(
        {{"search_workspace",
          answering(Json::object(
              {{"users", Json::array({Json::object({{"id", "U02JANE"},
                                                    {"display_name", "jane"},
                                                    {"email", "jane.doe@example.com"}})})},
               {"channels",
                Json::array({Json::object({{"id", "C1"}, {"name", "jane-fans"}})})}}))}}));
    // With no term left after the marks and white space there is nothing to search for, so the
    // list is empty and the bridge isn't called.
    for (const char* empty : {"#", "@", "@   ", "  "})
        EXPECT_TRUE(std::get<std::vector<SlackPerson>>(outcome(s.slack->people(empty))).empty());
    EXPECT_TRUE(s.calls().empty());
    const auto found = std::get<std::vector<SlackPerson>>(outcome(s.slack->people("jane")));
    ASSERT_EQ(found.size(), 2u);
    // The search result has just the handle "jane"; the full name is worked out from the email.
    EXPECT_EQ(found[0].name, "Jane Doe");
    EXPECT_EQ(found[1].displayName(), "#jane-fans");
    // The results of these two searches don't matter. What is checked is that the mark narrows the
    // content types to one and is removed from the query.
    outcome(s.slack->people("@jane"));
    outcome(s.slack->people("#ops"));
    const auto calls = s.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(written(calls[0].arguments),
              written(Json::object({{"content_types", Json::array({"users", "channels"})},
                                    {"limit", 5},
                                    {"query", "jane"}})));
    EXPECT_EQ(*calls[1].arguments.find("content_types"), Json::array({"users"}));
    EXPECT_EQ(*calls[2].arguments.find("content_types"), Json::array({"channels"}));
    EXPECT_EQ(*calls[2].arguments.find("query"), Json("ops"));
}

// Without a title the offer has to take one from the file name, as F2 does in the inbox test.
Json file(const char* id, const char* name, long long created, const char* title = nullptr) {
    Json object = Json::object({{"id", id}, {"name", name}, {"created", created}});
    if (title)
        object["title"] = title;
    return object;
}

// The first message is the one that started the thread and has no file; the files hang on the
// reply. The users map IDs to profiles, from which a sender's name can be taken.
Json thread(std::initializer_list<Json> files, Json users = Json::object()) {
    return Json::object(
        {{"messages", Json::array({Json::object({{"ts", "1"}}),
                                   Json::object({{"ts", "2"}, {"files", Json::array(files)}})})},
         {"users", users}});
}

// Limits a scripted action to calls for one channel. The action is taken by value, so adding the
// condition leaves the caller's object alone.
Json when(const char* channel, Json action) {
    action["when"] = Json::object({{"channel", channel}});
    return action;
}

TEST(SlackShare, TheInboxListsChatsOfTheLastThirtyDaysOnceEachNewestFirst) {
    const long long now = 1'750'000'000;
    // Slack timestamps are text with seconds and a fraction, so 200 seconds ago becomes
    // "1749999800.000100".
    const auto ts = [&](long long ago) {
        return Json(std::to_string(now - ago) + ".000100");
    };
    const QString marker = "Dana shared a Corvane chat with you: Notes";
    // In the user's own conversation just the first message counts: the second is 31 days old, the
    // third has no replies and so no file, and the fourth isn't a share message. Of the search
    // results, D3 is the user's own, D6 has no timestamp, and D4 repeats F1. D2 offers F2 but not
    // F9, and D5 has no file until its thread is read a second time.
    Slack s(Json::object(
        {{"get_current_user_profile",
          answering(Json::object({{"user", Json::object({{"id", "U01"}, {"name", "dana"}})}}))},
         {"open_conversation", answering(Json::object({{"channel", "DSELF"}}))},
         {"get_conversation_history",
          answering(Json::object(
              {{"messages",
                Json::array(
                    {Json::object({{"ts", ts(1000)}, {"text", Json(marker)}, {"reply_count", 1}}),
                     Json::object(
                         {{"ts", ts(31 * 86400)}, {"text", Json(marker)}, {"reply_count", 1}}),
                     Json::object({{"ts", ts(500)}, {"text", Json(marker)}, {"reply_count", 0}}),
                     Json::object({{"ts", ts(400)}, {"text", "hello"}, {"reply_count", 2}})})}}))},
         {"search_messages",
          answering(Json::object(
              {{"messages",
                Json::array(
                    {Json::object({{"channel", "D2"},
                                   {"ts", ts(200)},
                                   {"user", "U02"},
                                   {"username", "jane"}}),
                     Json::object({{"channel", "D3"}, {"ts", ts(300)}, {"user", "U01"}}),
                     Json::object(
                         {{"channel", "D4"}, {"ts", ts(50)}, {"user", "U04"}, {"username", "bo"}}),
                     Json::object({{"channel", "D5"}, {"ts", ts(60)}, {"user", "U05"}}),
                     Json::object({{"channel", "D6"}, {"user", "U06"}})})}}))},
         {"get_thread_replies",
          Json::object(
              {{"cases",
                Json::array(
                    {when("DSELF", answering(thread({file("F1", "notes.codex.corvanechat",
                                                          now - 1000, "Notes")}))),
                     when("D2",
                          answering(thread(
                              {file("F9", "x.pi.corvanechat", now - 200),
                               file("F2", "fix-login.claude-code.corvanechat", now - 200)},
                              Json::object({{"U02", Json::object({{"real_name", "Jane Doe"}})}})))),
                     when("D4", answering(thread(
                                    {file("F1", "notes.codex.corvanechat", now - 1000, "Notes")}))),
                     when("D5",
                          Json::object({{"answers", Json::array({answering(thread({})),
                                                                 answering(thread({file(
                                                                     "F5", "late.codex.corvanechat",
                                                                     now - 60)}))})}}))})}})}}));
    const auto first = std::get<std::vector<SharedChatOffer>>(outcome(s.slack->inbox()));
    const QDateTime at = QDateTime::fromSecsSinceEpoch(now, Qt::UTC);
    // F2 gets its title and agent from the file name and its sender from the thread's users, "Jane
    // Doe" and not the "jane" of the search result. F1 was found twice and is listed once, with
    // "you" as its sender.
    EXPECT_EQ(first, (std::vector<SharedChatOffer>{
                         {"F2", "fix-login", "claude-code", "Jane Doe", at.addSecs(-200)},
                         {"F1", "Notes", "codex", "you", at.addSecs(-1000)}}));
    const auto calls = s.calls();
    // Looked up by name, so the check doesn't depend on where the search falls among the other
    // calls.
    const auto search = std::find_if(calls.begin(), calls.end(),
                                     [](const Call& c) { return c.tool == "search_messages"; });
    // The limit is 30 days of 86400 seconds, 2,592,000 in all. The quoted phrase is common to the
    // texts for a person and for a channel, while the channel types keep the search to direct and
    // group messages.
    EXPECT_EQ(search->arguments, Json::object({{"after", now - 2'592'000},
                                               {"channel_types", Json::array({"im", "mpim"})},
                                               {"limit", 20},
                                               {"query", "\"shared a Corvane chat\""},
                                               {"semantic_search", false},
                                               {"sort", "timestamp"},
                                               {"sort_dir", "desc"}}));

    // Threads already read are not read again, except a young one that had no file yet.
    const auto second = std::get<std::vector<SharedChatOffer>>(outcome(s.slack->inbox()));
    // F5 is 60 seconds old, newer than F2 at 200, so it comes first as soon as its file is there.
    EXPECT_EQ(second.front().fileID, "F5");
    EXPECT_EQ(second.size(), 3u);
    std::map<std::string, int> count;
    for (const Call& call : s.calls())
        ++count[call.tool];
    // Four threads on the first pass, DSELF, D2, D4 and D5, and D5 once more on the second. The
    // own conversation and the profile are asked for once and kept.
    EXPECT_EQ(count["get_thread_replies"], 5);
    EXPECT_EQ(count["open_conversation"], 1);
    EXPECT_EQ(count["get_current_user_profile"], 1);
    // Threads read from the cache stay in it.
    EXPECT_EQ(std::get<std::vector<SharedChatOffer>>(outcome(s.slack->inbox())), second);
}

TEST(SlackShare, OneFailingListFailsTheInboxAndDownloadsNeedTheFile) {
    // Larger than any chat sent from Corvane.
    const std::string oversized =
        QByteArray(SessionShare::sizeLimit + 1, 'z').toBase64().toStdString();
    // The history answers with an empty list and the search with an error. The inbox then fails as
    // a whole, since a partial list would look as if no more chats had been shared.
    Slack s(Json::object(
        {{"get_current_user_profile",
          answering(Json::object({{"user", Json::object({{"id", "U01"}, {"name", "d"}})}}))},
         {"open_conversation", answering(Json::object({{"channel", "DSELF"}}))},
         {"get_conversation_history", answering(Json::object({{"messages", Json::array()}}))},
         {"search_messages", answering(Json::object({{"error", "Error: ratelimited"}}))},
         {"read_file",
          Json::object(
              {{"cases",
                Json::array(
                    {Json::object(
                         {{"when", Json::object({{"file_id", "F1"}})},
                          {"answer",
                           Json::object(
                               {{"content",
                                 Json::array({Json::object(
                                     {{"type", "resource"},
                                      {"resource", Json::object({{"blob", "UEFDS0VE"}})}})})}})}}),
                     Json::object({{"when", Json::object({{"file_id", "F2"}})},
                                   {"answer", wrapped(Json::object({{"file", "meta only"}}))}}),
                     Json::object(
                         {{"when", Json::object({{"file_id", "F3"}})},
                          {"answer", wrapped(Json::object({{"error", "file_not_found"}}))}}),
                     Json::object(
                         {{"when", Json::object({{"file_id", "F4"}})},
                          {"answer",
                           Json::object(
                               {{"content",
                                 Json::array({Json::object(
                                     {{"type", "resource"},
                                      {"resource", Json::object({{"blob", oversized}})}})})}})}}),
                     // 70 MB in one answer line, past the line cap: refused while it arrives.
                     Json::object({{"when", Json::object({{"file_id", "F5"}})},
                                   {"blobBytes", 70'000'000}})})}})}}));
    EXPECT_EQ(failure(outcome(s.slack->inbox())),
              "Slack didn\u2019t accept that. Try again in a moment.");
    // The ID is enough for a download: it selects the scripted answer, and the other fields can
    // stay empty.
    const auto offer = [](const char* id) {
        return SharedChatOffer{id, {}, {}, {}, {}};
    };
    EXPECT_EQ(std::get<QByteArray>(outcome(s.slack->download(offer("F1")))), "PACKED");
    // The answer for F2 describes a file but has no blob, so there are no bytes to return,
    // although the call itself succeeded.
    EXPECT_EQ(failure(outcome(s.slack->download(offer("F2")))),
              "That file isn't a chat sent from Corvane.");
    EXPECT_EQ(failure(outcome(s.slack->download(offer("F3")))), "That chat is no longer in Slack.");
    // F4 arrives in full and is refused by its size, F5 is stopped while still arriving. Both have
    // to end in the same sentence.
    for (const char* id : {"F4", "F5"})
        EXPECT_EQ(failure(outcome(s.slack->download(offer(id)))),
                  "That file is too large to be a chat sent from Corvane: chats are at most 5 MB.")
            << id;
}

TEST(SlackShare, EveryFailureIsExplainedInOneSentence) {
    // Wraps the error with its own type, so that explain() can tell the kinds of failure apart
    // when it rethrows.
    const auto explained = [](auto error) {
        return SlackShare::explain(std::make_exception_ptr(error));
    };
    // The order of the checks matters: a text with both "not_in_channel" and "channel_not_found"
    // gets the advice to join. Known codes come before the general sentence for texts containing
    // "error:" in upper or lower case, and a text with neither is shown unchanged.
    const std::pair<const char*, const char16_t*> bridge[] = {
        {"not_in_channel and channel_not_found",
         u"Join that channel in Slack first, then try again."},
        {"file_not_found", u"That chat is no longer in Slack."},
        {"is_archived", u"That channel is archived in Slack."},
        {"channel_not_found", u"That channel wasn\u2019t found in Slack."},
        {"slack api error: invalid_blocks",
         u"Slack didn\u2019t accept that. Try again in a moment."},
        {"Something Error: went wrong", u"Slack didn\u2019t accept that. Try again in a moment."},
        {"Slack took too long to answer.", u"Slack took too long to answer."},
    };
    for (const auto& [message, sentence] : bridge)
        EXPECT_EQ(explained(ConnectorBridgeFailure(message)), QString::fromUtf16(sentence))
            << message;
    EXPECT_EQ(explained(SessionShareFailure::newer()),
              "This chat was sent from a newer Corvane. Update Corvane to continue it.");
    EXPECT_EQ(explained(SlackTransportError("refused")), "Slack couldn\u2019t be reached.");
    // The text of an unexpected exception isn't shown; "disk full" turns into the general
    // sentence.
    EXPECT_EQ(explained(std::runtime_error("disk full")),
              "That didn\u2019t work. Try again in a moment.");
}

} // namespace

/*
 * Finds chats shared through Slack and downloads the chosen one's file. inbox() runs two searches
 * side by side, one over the user's conversation with themselves and one over direct and group
 * messages from others, then merges, deduplicates and sorts the results. Both hand each candidate
 * message to chat(), which looks through its thread for a chat file. What chat() learns stays in
 * looked_ and the user's own conversation in notesToSelf_, so later calls ask Slack less.
 */
#include "platform/Clock.h"
#include "share/SessionShare.h"
#include "share/SlackShare.h"

#include <QSet>
#include <algorithm>

namespace {

// In seconds, like Slack's timestamps: 2,592,000.
constexpr qint64 window = 30 * 24 * 3600;
// A share message this young may not have its chat file attached yet.
constexpr double attachGrace = 120;

// Empty when the key is missing or holds something other than a string, so callers need no type
// check of their own.
std::optional<QString> textOf(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value && value->isString() ? std::optional(value->toQString()) : std::nullopt;
}

// The pointers refer to items held inside `object`, which must outlive the returned list. Items
// that are not objects are skipped, and a missing key gives an empty list.
std::vector<const Json*> objectsIn(const Json& object, const char* key) {
    std::vector<const Json*> out;
    const Json* list = object.find(key);
    if (list && list->isArray())
        for (const Json& item : list->toArray())
            if (item.isObject())
                out.push_back(&item);
    return out;
}

// A Slack timestamp as seconds; 0 when it does not read as a number.
double seconds(const QString& ts) {
    bool ok = false;
    const double value = ts.toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

QCoro::Task<std::vector<SharedChatOffer>> SlackShare::inbox() {
    auto asking = me();
    const SlackPerson user = co_await asking;
    const qint64 since = clock_.now().toSecsSinceEpoch() - window;
    // Both lists start at once; their tool calls overlap.
    auto own = sentToSelf(user, since);
    auto others = sentByOthers(user, since);
    std::vector<SharedChatOffer> joined;
    // The first exception is held back until both tasks have been awaited, then rethrown. A
    // failure in either list therefore fails the whole inbox, even if the other list succeeded.
    std::exception_ptr failure;
    try {
        joined = co_await own;
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        std::vector<SharedChatOffer> found = co_await others;
        joined.insert(joined.end(), found.begin(), found.end());
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
    std::vector<SharedChatOffer> offers;
    QSet<QString> seen;
    // The first offer of a file wins. The user's own shares were joined first, so a file found in
    // both lists keeps "you" as its sender.
    for (const SharedChatOffer& offer : joined)
        if (!seen.contains(offer.fileID)) {
            seen.insert(offer.fileID);
            offers.push_back(offer);
        }
    // Newest first; the stable sort leaves offers of the same time in their joined order.
    std::stable_sort(
        offers.begin(), offers.end(),
        [](const SharedChatOffer& a, const SharedChatOffer& b) { return a.sent > b.sent; });
    co_return offers;
}

QCoro::Task<std::vector<SharedChatOffer>> SlackShare::sentToSelf(SlackPerson user, qint64 since) {
    std::vector<SharedChatOffer> offers;
    // The conversation is looked up once and remembered. If opening it fails, the user's own
    // shares are left out without failing the inbox, and the next call tries again because
    // notesToSelf_ is still unset.
    if (!notesToSelf_) {
        std::optional<QString> opened;
        try {
            auto open =
                tool(QStringLiteral("open_conversation"), Json::object({{"user", Json(user.id)}}));
            const ConnectorBridge::Reply reply = co_await open;
            opened = textOf(reply.json, "channel");
        } catch (...) {
        }
        if (!opened)
            co_return offers;
        notesToSelf_ = opened;
    }
    const QString conversation = *notesToSelf_;
    auto history = tool(QStringLiteral("get_conversation_history"),
                        Json::object({{"channel", Json(conversation)}, {"limit", 40}}));
    const ConnectorBridge::Reply reply = co_await history;
    // Named: g++ 12 ends a range-for's temporaries early in a coroutine that suspends inside.
    const std::vector<const Json*> messages = objectsIn(reply.json, "messages");
    // The chat file is looked for in the message's thread, so a message without replies is skipped
    // before it costs a call. The age is tested here because the history request carries no start
    // time.
    for (const Json* message : messages) {
        const auto ts = textOf(*message, "ts");
        const auto text = textOf(*message, "text");
        const Json* replies = message->find("reply_count");
        if (!ts || !text || !text->contains(marker) || seconds(*ts) < static_cast<double>(since) ||
            !replies || !replies->isInteger() || replies->toInteger() <= 0)
            continue;
        auto found = chat(*ts, conversation, [](const Json&) { return QStringLiteral("you"); });
        if (auto offer = co_await found)
            offers.push_back(*offer);
    }
    co_return offers;
}

QCoro::Task<std::vector<SharedChatOffer>> SlackShare::sentByOthers(SlackPerson user, qint64 since) {
    // Slack applies the time window through `after`, so the loop has no age test. With newest
    // first and a limit of 20, it is the oldest shares that drop out when there are more.
    auto search = tool(QStringLiteral("search_messages"),
                       Json::object({{"query", Json("\"" + marker + "\"")},
                                     {"channel_types", Json::array({"im", "mpim"})},
                                     {"after", Json(static_cast<long long>(since))},
                                     {"sort", "timestamp"},
                                     {"sort_dir", "desc"},
                                     {"limit", 20},
                                     {"semantic_search", false}}));
    const ConnectorBridge::Reply reply = co_await search;
    std::vector<SharedChatOffer> offers;
    const std::vector<const Json*> hits = objectsIn(reply.json, "messages");
    for (const Json* hit : hits) {
        const auto channel = textOf(*hit, "channel");
        const auto ts = textOf(*hit, "ts");
        const auto author = textOf(*hit, "user");
        // The user's own messages belong to sentToSelf(). The author test also holds while
        // notesToSelf_ is still unset, which can happen because the two searches overlap.
        if (!channel || !ts || !author || *author == user.id ||
            (notesToSelf_ && *channel == *notesToSelf_))
            continue;
        const auto username = textOf(*hit, "username");
        const QString id = *author;
        // The name is chosen in order: the author's real_name from the thread's users, the hit's
        // username, then "Someone".
        auto found = chat(*ts, *channel, [id, username](const Json& thread) {
            const Json* users = thread.find("users");
            const Json* member =
                users && users->isObject() ? users->find(id.toStdString()) : nullptr;
            if (member && member->isObject())
                if (auto name = textOf(*member, "real_name"))
                    return *name;
            return username.value_or(QStringLiteral("Someone"));
        });
        if (auto offer = co_await found)
            offers.push_back(*offer);
    }
    co_return offers;
}

// Returns the first file in the message's thread that offer() accepts. The text parameters are
// taken by value, so they live in the coroutine's frame and stay valid across the suspension.
QCoro::Task<std::optional<SharedChatOffer>> SlackShare::chat(QString ts, QString conversation,
                                                             Sender sender) {
    // A timestamp identifies a message only within its conversation, so the key needs both. A
    // remembered empty result is an answer too: that thread has no chat file.
    const QString key = conversation + ":" + ts;
    // Copies: QCoro 0.8 moves out of a non-const lvalue given to co_return.
    if (auto known = looked_.find(key); known != looked_.end())
        co_return std::optional<SharedChatOffer>(known->second);
    auto replies = tool(
        QStringLiteral("get_thread_replies"),
        Json::object({{"channel", Json(conversation)}, {"thread_ts", Json(ts)}, {"limit", 20}}));
    const ConnectorBridge::Reply thread = co_await replies;
    const QString name = sender(thread.json);
    std::optional<SharedChatOffer> found;
    // Nothing suspends inside these loops, so the lists can be temporaries here. `thread` holds
    // the objects they point to.
    for (const Json* message : objectsIn(thread.json, "messages")) {
        for (const Json* file : objectsIn(*message, "files"))
            if ((found = offer(*file, name)))
                break;
        if (found)
            break;
    }
    // A found file is remembered at once, an empty result only after the grace period. A message
    // 60 seconds old without a file is asked about again next time; at 121 seconds the empty
    // result is kept.
    const double age = static_cast<double>(clock_.now().toMSecsSinceEpoch()) / 1000 - seconds(ts);
    if (found || age > attachGrace)
        looked_[key] = found;
    co_return found;
}

QCoro::Task<QByteArray> SlackShare::download(SharedChatOffer offer) {
    auto reading =
        tool(QStringLiteral("read_file"), Json::object({{"file_id", Json(offer.fileID)}}), 90);
    // An offer made from a link never had a size to check, so for those the test on the received
    // bytes is the first one.
    const ConnectorBridge::Reply reply = co_await reading;
    if (!reply.file)
        throw SessionShareFailure::unreadable();
    // Nothing larger than a chat Corvane sends is inflated.
    if (reply.file->size() > SessionShare::sizeLimit)
        throw SessionShareFailure::oversized();
    co_return *reply.file;
}

/*
 * Sends chats to Slack, and finds and fetches the ones received, by calling Slack's tools through
 * the ConnectorBridge. Sending resolves the conversation, uploads the file, posts the message and
 * then attaches the file in its thread, because the attaching needs the ids the earlier steps
 * return. Receiving collects candidate messages from two sources, looks through their threads for
 * a chat file and returns offers, whose file ids download uses. The user's profile, the
 * conversation with oneself and finished thread lookups are kept in the object between calls.
 * Failures travel as exceptions, which explain turns into text for the user.
 */
#include "share/SlackShare.h"

#include "platform/Clock.h"
#include "platform/NetworkManager.h"
#include "share/SessionShare.h"
#include "share/SlackMessages.h"
#include "share/SlackRecipients.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

// The inbox depends on this phrase: sentToSelf skips messages whose text lacks it, and
// sentByOthers searches for it in quotes. With another wording here, messages already sent under
// this one would no longer be looked for.
const QString SlackShare::marker = QStringLiteral("shared a Corvane chat");
const QString SlackShare::webHost = QStringLiteral("slack.com");
const QString SlackShare::iconAddress = QStringLiteral("https://www.pelm.ai/apple-icon.png");

namespace {

std::optional<QString> textOf(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value && value->isString() ? std::optional(value->toQString()) : std::nullopt;
}

// The whole transcript goes to this address: only https, or http on this machine.
bool acceptableUpload(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") &&
           (url.host() == QLatin1String("localhost") || QHostAddress(url.host()).isLoopback());
}

// Thirty days in seconds, 2,592,000: how far back the inbox looks.
constexpr qint64 window = 30 * 24 * 3600;
// A share message this young may not have its chat file attached yet.
constexpr double attachGrace = 120;

// The pointers lead into the object passed in, so it must outlive the result and stay unchanged
// while they are used. Items that aren't objects are skipped one by one; a missing list gives an
// empty result.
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
    // The 0 for an unreadable timestamp makes the message look very old: sentToSelf leaves it out,
    // and chat treats it as past the attach grace.
    bool ok = false;
    const double value = ts.toDouble(&ok);
    return ok ? value : 0;
}

} // namespace

SlackShare& SlackShare::shared() {
    // Created on first use and never deleted, so the reference stays valid until the process ends.
    static SlackShare* service = new SlackShare(ConnectorBridge::shared());
    return *service;
}

SlackShare::SlackShare(ConnectorBridge& bridge) : SlackShare(bridge, Clock::system()) {}

SlackShare::SlackShare(ConnectorBridge& bridge, Clock& clock) : bridge_(bridge), clock_(clock) {}

SlackShare::~SlackShare() = default;

// The arguments are taken by value because the coroutine can outlive the caller's statement; a
// reference to a temporary would dangle after the first suspension.
QCoro::Task<ConnectorBridge::Reply> SlackShare::tool(QString name, Json arguments, double timeout,
                                                     bool again,
                                                     std::optional<qsizetype> replyCap) {
    auto call =
        bridge_.call(QStringLiteral("slack"), name, std::move(arguments), timeout, again, replyCap);
    co_return co_await call;
}

QCoro::Task<std::vector<SlackPerson>> SlackShare::people(QString typed) {
    const auto [term, kind] = SlackRecipients::parseQuery(typed);
    // Text of only a prefix, such as "#", ends here without a tool call.
    if (term.isEmpty())
        co_return std::vector<SlackPerson>{};
    Json types = kind == Kind::person    ? Json::array({"users"})
                 : kind == Kind::channel ? Json::array({"channels"})
                                         : Json::array({"users", "channels"});
    auto search =
        tool(QStringLiteral("search_workspace"),
             Json::object({{"query", Json(term)}, {"content_types", types}, {"limit", 5}}));
    const ConnectorBridge::Reply reply = co_await search;
    // The search got the bare term, but this needs the text as typed: the prefix decides whether
    // people or channels are returned.
    co_return SlackRecipients::recipients(reply.json, typed);
}

QCoro::Task<SlackPerson> SlackShare::me() {
    // The profile is asked for once and then answered from here. A failed lookup throws before
    // anything is stored, so the next call asks again.
    if (person_)
        co_return SlackPerson(*person_); // a copy: QCoro 0.8 moves out of a co_return lvalue
    auto profile = tool(QStringLiteral("get_current_user_profile"), Json::object());
    const ConnectorBridge::Reply reply = co_await profile;
    const Json* user = reply.json.find("user");
    const auto found = user && user->isObject() ? SlackRecipients::person(*user) : std::nullopt;
    if (!found)
        throw ConnectorBridgeFailure::unavailable();
    person_ = found;
    co_return *found;
}

// Gives the conversation id that the posting tools need. A channel's own id already is one; a
// person's id is not, so a direct message has to be opened first.
QCoro::Task<QString> SlackShare::destination(SlackPerson to, Progress progress) {
    if (to.isChannel())
        co_return to.id;
    progress("Opening a message to " + to.name);
    auto open = tool(QStringLiteral("open_conversation"), Json::object({{"user", Json(to.id)}}));
    const ConnectorBridge::Reply reply = co_await open;
    const auto channel = textOf(reply.json, "channel");
    if (!channel)
        throw ConnectorBridgeFailure::unavailable();
    co_return *channel;
}

// Works in two steps: Slack hands out a file id and an address for the announced name and length,
// then the bytes are posted to that address. The file belongs to no conversation yet when the id
// is returned; send attaches it with complete_file_upload.
QCoro::Task<QString> SlackShare::upload(QByteArray bytes, QString name) {
    auto ask = tool(QStringLiteral("get_file_upload_url"),
                    Json::object({{"filename", Json(name)},
                                  {"length", Json(static_cast<long long>(bytes.size()))}}));
    const ConnectorBridge::Reply reply = co_await ask;
    const auto id = textOf(reply.json, "file_id");
    const auto address = textOf(reply.json, "upload_url");
    // A missing address becomes an empty URL, and strict parsing makes a malformed one invalid
    // instead of correcting it; both are turned down by the check that follows.
    const QUrl url(address.value_or(QString()), QUrl::StrictMode);
    if (!id || !address || !acceptableUpload(url))
        throw ConnectorBridgeFailure::unavailable();
    if (!network_)
        network_ = NetworkManager::make();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/octet-stream"));
    // In milliseconds: the request is aborted when no data moves for a minute.
    request.setTransferTimeout(60000);
    QNetworkReply* posted = network_->post(request, bytes);
    co_await posted;
    // Status, error and reason are copied out before the reply is scheduled for deletion, as the
    // checks below still need them.
    const QVariant status = posted->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = posted->error();
    const QString reason = posted->errorString();
    posted->deleteLater();
    // Without an HTTP status the server never answered, which is a transport error. An answer such
    // as 403 also sets a network error in Qt, but it has a status and so falls through to the next
    // check as a refused upload.
    if (!status.isValid() && error != QNetworkReply::NoError)
        throw SlackTransportError(reason.toStdString());
    if (status.toInt() != 200)
        throw ConnectorBridgeFailure(QStringLiteral("Slack didn\u2019t take the upload."));
    co_return *id;
}

// The conversation is resolved before the upload, so a recipient who can't be reached costs no
// transfer. The message must be posted before the file is attached, because the file goes into the
// thread that the message's timestamp names.
QCoro::Task<QUrl> SlackShare::send(QByteArray file, SharedChat chat, SlackPerson to, QString note,
                                   Progress progress) {
    const bool inChannel = to.isChannel();
    auto opening = destination(to, progress);
    const QString conversation = co_await opening;
    progress(QStringLiteral("Uploading the chat"));
    // The last two dotted parts of the name carry the agent and the extension. The receiving side
    // recognises a chat by them in offer, so the two must change together.
    auto uploading = upload(file, SlackMessages::fileName(chat.title) + "." + chat.harness + "." +
                                      SessionShare::fileExtension);
    const QString fileID = co_await uploading;
    progress("Sending to " + (inChannel ? "#" + to.name : to.name));
    auto posting =
        tool(QStringLiteral("send_message"),
             Json::object({{"channel", Json(conversation)},
                           {"text", Json(SlackMessages::summary(chat, inChannel))},
                           {"blocks", SlackMessages::message(chat, note, fileID, inChannel)}}),
             45, false);
    const ConnectorBridge::Reply posted = co_await posting;
    // The timestamp identifies the message within its conversation: attaching, taking back and
    // linking all need it.
    const auto ts = textOf(posted.json, "ts");
    if (!ts)
        throw ConnectorBridgeFailure::unavailable();
    // C++ allows no co_await inside a catch block, so the error is stored and the message is
    // deleted after the handler has ended.
    std::exception_ptr attachFailure;
    try {
        auto attaching = tool(
            QStringLiteral("complete_file_upload"),
            Json::object({{"files", Json::array({Json::object(
                                        {{"id", Json(fileID)}, {"title", Json(chat.title)}})})},
                          {"channel_id", Json(conversation)},
                          {"thread_ts", Json(*ts)}}),
            45, false);
        co_await attaching;
    } catch (...) {
        attachFailure = std::current_exception();
    }
    if (attachFailure) {
        // A message without its chat is taken back; the attach's error is what the user sees.
        try {
            auto deleting =
                tool(QStringLiteral("delete_message"),
                     Json::object({{"channel", Json(conversation)}, {"timestamp", Json(*ts)}}));
            co_await deleting;
        } catch (...) {
        }
        std::rethrow_exception(attachFailure);
    }
    auto linking = link(posted.json, *ts, conversation);
    co_return co_await linking;
}

// Takes the same path as send without the file: the message itself holds the URL, so there is no
// upload, no thread to attach to and nothing to take back after the post.
QCoro::Task<QUrl> SlackShare::sendLink(IndexedSession session, QUrl url, QString sender,
                                       SlackPerson to, QString note, Progress progress) {
    const bool inChannel = to.isChannel();
    auto opening = destination(to, progress);
    const QString conversation = co_await opening;
    progress("Sending to " + (inChannel ? "#" + to.name : to.name));
    auto posting =
        tool(QStringLiteral("send_message"),
             Json::object(
                 {{"channel", Json(conversation)},
                  {"text", Json(SlackMessages::linkSummary(session, sender, url, inChannel))},
                  {"blocks", SlackMessages::linkMessage(session, url, sender, note, inChannel)}}),
             45, false);
    const ConnectorBridge::Reply posted = co_await posting;
    const auto ts = textOf(posted.json, "ts");
    if (!ts)
        throw ConnectorBridgeFailure::unavailable();
    auto linking = link(posted.json, *ts, conversation);
    co_return co_await linking;
}

// Looks for an address to open the sent message in three places: the posting's own answer, then
// the message read back from its thread, then a link to the conversation as a whole. The message
// is already out by now, so a failing lookup is swallowed and leads to the last choice; reporting
// it would make a finished send look failed.
QCoro::Task<QUrl> SlackShare::link(Json answer, QString ts, QString conversation) {
    if (auto found = permalink(answer))
        co_return *found;
    try {
        auto replies = tool(
            QStringLiteral("get_thread_replies"),
            Json::object({{"channel", Json(conversation)}, {"thread_ts", Json(ts)}, {"limit", 1}}),
            8, false);
        const ConnectorBridge::Reply thread = co_await replies;
        const Json* messages = thread.json.find("messages");
        if (messages && messages->isArray())
            for (const Json& message : messages->toArray())
                if (message.isObject() && textOf(message, "ts") == ts) {
                    if (auto found = permalink(message))
                        co_return *found;
                    // The timestamp names one message in the conversation, so once it is found
                    // without a usable link the remaining ones can't help.
                    break;
                }
    } catch (...) {
    }
    co_return conversationLink(conversation);
}

std::optional<QUrl> SlackShare::permalink(const Json& object) {
    const auto text = textOf(object, "permalink");
    if (!text)
        return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.host().endsWith(webHost))
        return std::nullopt;
    return url;
}

// Builds the fallback link, which opens the conversation but not the message: for "C123" the path
// and query are "/app_redirect?channel=C123". The id is percent-encoded before it is added, so a
// character such as "&" can't start another query item.
QUrl SlackShare::conversationLink(const QString& conversation) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(webHost);
    url.setPath(QStringLiteral("/app_redirect"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("channel"),
                       QString::fromLatin1(QUrl::toPercentEncoding(conversation)));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

// Rethrows the stored exception so that the handlers can sort it by type. The pointer must not be
// null, as std::rethrow_exception requires an exception to throw.
QString SlackShare::explain(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const SessionShareFailure& failure) {
        return failure.message();
    } catch (const ConnectorBridgeFailure& failure) {
        const QString& message = failure.message();
        // The first needle found wins, so the specific codes stand before the two general ones:
        // "slack api error: is_archived" reports the archived channel. Placed first, the general
        // rules would hide the others. The comparison is case-sensitive.
        const std::pair<const char*, const char16_t*> rules[] = {
            {"file_not_found", u"That chat is no longer in Slack."},
            {"not_in_channel", u"Join that channel in Slack first, then try again."},
            {"is_archived", u"That channel is archived in Slack."},
            {"channel_not_found", u"That channel wasn\u2019t found in Slack."},
            {"slack api error", u"Slack didn\u2019t accept that. Try again in a moment."},
            {"Error:", u"Slack didn\u2019t accept that. Try again in a moment."},
        };
        for (const auto& [needle, text] : rules)
            if (message.contains(QLatin1String(needle)))
                return QString::fromUtf16(text);
        // A message that fits no rule is shown as it stands, such as the one upload throws for a
        // refused transfer.
        return message;
    } catch (const SlackTransportError&) {
        return QStringLiteral("Slack couldn\u2019t be reached.");
    } catch (...) {
        return QStringLiteral("That didn\u2019t work. Try again in a moment.");
    }
}

// ---- Receiving ----

QCoro::Task<std::vector<SharedChatOffer>> SlackShare::inbox() {
    auto asking = me();
    const SlackPerson user = co_await asking;
    const qint64 since = clock_.now().toSecsSinceEpoch() - window;
    // Both lists start at once; their tool calls overlap.
    auto own = sentToSelf(user, since);
    auto others = sentByOthers(user, since);
    // Both tasks are awaited even when the first fails, so neither is still running when this
    // returns. One failure fails the whole inbox, with no partial list, and the first one caught
    // is the one reported.
    std::vector<SharedChatOffer> joined;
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
    // One file can turn up in several messages, so offers are joined by file id and the first is
    // kept. The user's own list comes first in the joined vector, so its entry wins over one from
    // the search.
    std::vector<SharedChatOffer> offers;
    QSet<QString> seen;
    for (const SharedChatOffer& offer : joined)
        if (!seen.contains(offer.fileID)) {
            seen.insert(offer.fileID);
            offers.push_back(offer);
        }
    // Newest first; offers with equal times keep the order they were joined in.
    std::stable_sort(
        offers.begin(), offers.end(),
        [](const SharedChatOffer& a, const SharedChatOffer& b) { return a.sent > b.sent; });
    co_return offers;
}

QCoro::Task<std::vector<SharedChatOffer>> SlackShare::sentToSelf(SlackPerson user, qint64 since) {
    std::vector<SharedChatOffer> offers;
    // The id of the conversation with oneself is kept once it is known. If it can't be opened,
    // this list is merely empty and the next call tries again, whereas a failing history request
    // below does reach the caller.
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
    for (const Json* message : messages) {
        const auto ts = textOf(*message, "ts");
        const auto text = textOf(*message, "text");
        const Json* replies = message->find("reply_count");
        // The chat file sits in the message's thread, so a message with no replies has nothing to
        // offer and is skipped without a thread request.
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
    // Only direct messages ("im") and group direct messages ("mpim") are searched, so a chat
    // posted in a channel is not offered here.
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
        // The user's own messages belong to sentToSelf. The author is compared as well as the
        // conversation because the two lists overlap in time and notesToSelf_ may still be unset
        // at this point.
        if (!channel || !ts || !author || *author == user.id ||
            (notesToSelf_ && *channel == *notesToSelf_))
            continue;
        const auto username = textOf(*hit, "username");
        const QString id = *author;
        // The sender's name is worked out only after the thread has arrived, so the lambda holds
        // copies. It prefers the real name from the thread's user table, then the username of the
        // search hit, then "Someone".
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

// Finds the first chat file in a message's thread, or none. The outcome is remembered by
// conversation and timestamp, so opening the inbox again doesn't request every thread anew. A
// failed request throws before anything is stored.
QCoro::Task<std::optional<SharedChatOffer>> SlackShare::chat(QString ts, QString conversation,
                                                             Sender sender) {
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
    for (const Json* message : objectsIn(thread.json, "messages")) {
        for (const Json* file : objectsIn(*message, "files"))
            if ((found = offer(*file, name)))
                break;
        if (found)
            break;
    }
    // A find is remembered at once, a miss only after the grace period: a message 30 seconds old
    // without a file is looked up again next time, one ten minutes old is settled as empty.
    // Remembering an early miss would hide a chat whose file was attached a moment later.
    const double age = static_cast<double>(clock_.now().toMSecsSinceEpoch()) / 1000 - seconds(ts);
    if (found || age > attachGrace)
        looked_[key] = found;
    co_return found;
}

QCoro::Task<QByteArray> SlackShare::download(SharedChatOffer offer) {
    // The file comes as Base64 inside one answer line: a larger one is dropped as it arrives.
    constexpr qsizetype envelope = 64 * 1024;
    // Base64 turns every 3 bytes, or a last partial group, into 4 characters, and the added 2
    // rounds the division up: 10 bytes give 12 / 3 * 4 = 16. The envelope leaves room for the JSON
    // around it, so a file slightly over the limit can still get through and its exact size is
    // checked below.
    constexpr qsizetype replyCap = (SessionShare::sizeLimit + 2) / 3 * 4 + envelope;
    auto reading = tool(QStringLiteral("read_file"),
                        Json::object({{"file_id", Json(offer.fileID)}}), 90, true, replyCap);
    ConnectorBridge::Reply reply;
    try {
        reply = co_await reading;
    } catch (const ConnectorBridgeFailure& failure) {
        // The bridge's size failure becomes the share's own, so that a file cut off on arrival and
        // one measured afterwards are reported alike. Other failures pass unchanged.
        if (failure == ConnectorBridgeFailure::tooLarge())
            throw SessionShareFailure::oversized();
        throw;
    }
    if (!reply.file)
        throw SessionShareFailure::unreadable();
    // Nothing larger than a chat Corvane sends is inflated.
    if (reply.file->size() > SessionShare::sizeLimit)
        throw SessionShareFailure::oversized();
    co_return *reply.file;
}

// ---- Offers ----

std::optional<SharedChatOffer> SlackShare::offer(const QUrl& opened, const QDateTime& now) {
    if (!opened.isValid() || opened.isRelative() || opened.scheme() != QLatin1String("corvane") ||
        opened.host() != QLatin1String("chat"))
        return std::nullopt;
    // Decoded before it is checked, so an escaped slash or space in the path is seen as the
    // character it stands for and fails the loop below. "/F123" gives the file id "F123".
    const QString path = opened.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString fileID = path.mid(1);
    if (fileID.isEmpty())
        return std::nullopt;
    // isLetterOrNumber accepts letters of all scripts, so the bound at 0x7f is what limits the id
    // to ASCII.
    for (QChar c : fileID)
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return std::nullopt;
    QString title;
    QString harness;
    bool haveTitle = false;
    bool haveHarness = false;
    // The first item of a name wins; an item without a value counts as empty.
    for (const auto& [name, value] : QUrlQuery(opened).queryItems(QUrl::FullyDecoded)) {
        if (name == QLatin1String("title") && !haveTitle) {
            title = value;
            haveTitle = true;
        } else if (name == QLatin1String("agent") && !haveHarness) {
            harness = value;
            haveHarness = true;
        }
    }
    // The link names no sender and no time, so a fixed phrase and the moment of opening fill these
    // fields. Title and agent stay empty when the link leaves them out.
    return SharedChatOffer{fileID, title, harness, QStringLiteral("a Slack link"), now};
}

std::optional<SharedChatOffer> SlackShare::offer(const Json& file, const QString& sender) {
    const Json* id = file.find("id");
    const Json* name = file.find("name");
    if (!id || !id->isString() || !name || !name->isString())
        return std::nullopt;
    // Read from the end, because the title may hold dots itself: "plan.v2" followed by agent and
    // extension makes four parts, of which the last two decide. Fewer than three parts can't hold
    // a title, an agent and an extension.
    const QStringList parts = name->toQString().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() < 3 || parts.last() != SessionShare::fileExtension ||
        !SessionShare::harnesses().contains(parts[parts.size() - 2]))
        return std::nullopt;
    // Refused before it is downloaded: no chat sent from Corvane is larger.
    const Json* size = file.find("size");
    // A file without a stated size passes, and download measures it instead.
    if (size && size->isNumber() && size->toDouble() > double(SessionShare::sizeLimit))
        return std::nullopt;
    const Json* title = file.find("title");
    const Json* created = file.find("created");
    // A missing creation time becomes the start of 1970, so such an offer sorts to the end of the
    // inbox.
    const double seconds = created && created->isNumber() ? created->toDouble() : 0;
    return SharedChatOffer{
        id->toQString(),
        title && title->isString() && !title->toString().empty() ? title->toQString() : parts[0],
        parts[parts.size() - 2], sender,
        QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000), Qt::UTC)};
}

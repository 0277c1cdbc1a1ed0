#include "share/SlackShare.h"

#include "platform/Clock.h"
#include "platform/NetworkManager.h"
#include "share/SessionShare.h"

#include <QCoroNetworkReply>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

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

} // namespace

SlackShare& SlackShare::shared() {
    static SlackShare* service = new SlackShare(ConnectorBridge::shared());
    return *service;
}

SlackShare::SlackShare(ConnectorBridge& bridge) : SlackShare(bridge, Clock::system()) {}

SlackShare::SlackShare(ConnectorBridge& bridge, Clock& clock) : bridge_(bridge), clock_(clock) {}

SlackShare::~SlackShare() = default;

QCoro::Task<ConnectorBridge::Reply> SlackShare::tool(QString name, Json arguments, double timeout,
                                                     bool again,
                                                     std::optional<qsizetype> replyCap) {
    auto call =
        bridge_.call(QStringLiteral("slack"), name, std::move(arguments), timeout, again, replyCap);
    co_return co_await call;
}

QCoro::Task<std::vector<SlackPerson>> SlackShare::people(QString typed) {
    const auto [term, kind] = parseQuery(typed);
    if (term.isEmpty())
        co_return std::vector<SlackPerson>{};
    Json types = kind == Kind::person    ? Json::array({"users"})
                 : kind == Kind::channel ? Json::array({"channels"})
                                         : Json::array({"users", "channels"});
    auto search =
        tool(QStringLiteral("search_workspace"),
             Json::object({{"query", Json(term)}, {"content_types", types}, {"limit", 5}}));
    const ConnectorBridge::Reply reply = co_await search;
    co_return recipients(reply.json, typed);
}

QCoro::Task<SlackPerson> SlackShare::me() {
    if (person_)
        co_return SlackPerson(*person_); // a copy: QCoro 0.8 moves out of a co_return lvalue
    auto profile = tool(QStringLiteral("get_current_user_profile"), Json::object());
    const ConnectorBridge::Reply reply = co_await profile;
    const Json* user = reply.json.find("user");
    const auto found = user && user->isObject() ? person(*user) : std::nullopt;
    if (!found)
        throw ConnectorBridgeFailure::unavailable();
    person_ = found;
    co_return *found;
}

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

QCoro::Task<QString> SlackShare::upload(QByteArray bytes, QString name) {
    auto ask = tool(QStringLiteral("get_file_upload_url"),
                    Json::object({{"filename", Json(name)},
                                  {"length", Json(static_cast<long long>(bytes.size()))}}));
    const ConnectorBridge::Reply reply = co_await ask;
    const auto id = textOf(reply.json, "file_id");
    const auto address = textOf(reply.json, "upload_url");
    const QUrl url(address.value_or(QString()), QUrl::StrictMode);
    if (!id || !address || !acceptableUpload(url))
        throw ConnectorBridgeFailure::unavailable();
    if (!network_)
        network_ = NetworkManager::make();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/octet-stream"));
    request.setTransferTimeout(60000);
    QNetworkReply* posted = network_->post(request, bytes);
    co_await posted;
    const QVariant status = posted->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = posted->error();
    const QString reason = posted->errorString();
    posted->deleteLater();
    if (!status.isValid() && error != QNetworkReply::NoError)
        throw SlackTransportError(reason.toStdString());
    if (status.toInt() != 200)
        throw ConnectorBridgeFailure(QStringLiteral("Slack didn\u2019t take the upload."));
    co_return *id;
}

QCoro::Task<QUrl> SlackShare::send(QByteArray file, SharedChat chat, SlackPerson to, QString note,
                                   Progress progress) {
    const bool inChannel = to.isChannel();
    auto opening = destination(to, progress);
    const QString conversation = co_await opening;
    progress(QStringLiteral("Uploading the chat"));
    auto uploading =
        upload(file, fileName(chat.title) + "." + chat.harness + "." + SessionShare::fileExtension);
    const QString fileID = co_await uploading;
    progress("Sending to " + (inChannel ? "#" + to.name : to.name));
    auto posting = tool(QStringLiteral("send_message"),
                        Json::object({{"channel", Json(conversation)},
                                      {"text", Json(summary(chat, inChannel))},
                                      {"blocks", message(chat, note, fileID, inChannel)}}),
                        45, false);
    const ConnectorBridge::Reply posted = co_await posting;
    const auto ts = textOf(posted.json, "ts");
    if (!ts)
        throw ConnectorBridgeFailure::unavailable();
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

QCoro::Task<QUrl> SlackShare::sendLink(IndexedSession session, QUrl url, QString sender,
                                       SlackPerson to, QString note, Progress progress) {
    const bool inChannel = to.isChannel();
    auto opening = destination(to, progress);
    const QString conversation = co_await opening;
    progress("Sending to " + (inChannel ? "#" + to.name : to.name));
    auto posting =
        tool(QStringLiteral("send_message"),
             Json::object({{"channel", Json(conversation)},
                           {"text", Json(linkSummary(session, sender, url, inChannel))},
                           {"blocks", linkMessage(session, url, sender, note, inChannel)}}),
             45, false);
    const ConnectorBridge::Reply posted = co_await posting;
    const auto ts = textOf(posted.json, "ts");
    if (!ts)
        throw ConnectorBridgeFailure::unavailable();
    auto linking = link(posted.json, *ts, conversation);
    co_return co_await linking;
}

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

QString SlackShare::explain(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const SessionShareFailure& failure) {
        return failure.message();
    } catch (const ConnectorBridgeFailure& failure) {
        const QString& message = failure.message();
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
        return message;
    } catch (const SlackTransportError&) {
        return QStringLiteral("Slack couldn\u2019t be reached.");
    } catch (...) {
        return QStringLiteral("That didn\u2019t work. Try again in a moment.");
    }
}

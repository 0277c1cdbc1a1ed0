#pragma once

#include "deepsearch/ConnectorBridge.h"
#include "index/IndexedSession.h"
#include "share/SharedChat.h"
#include "share/SharedChatOffer.h"
#include "share/SlackPerson.h"

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <qcorotask.h>
#include <utility>
#include <vector>

class Clock;
class QNetworkAccessManager;

// The HTTP upload of a chat file could not be carried out (no connection, a time-out).
class SlackTransportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The one service through which the application works with Slack: every Slack operation is one
// tool call of the connectors bridge's "slack" service; the only request it makes itself is the
// upload of a chat file to the address Slack hands out. Operations run on the thread that calls
// them (the main thread) and interleave only where they wait.
class SlackShare {
public:
    using Progress = std::function<void(const QString&)>;
    using Kind = SlackPerson::Kind;

    static SlackShare& shared();
    explicit SlackShare(ConnectorBridge& bridge);
    SlackShare(ConnectorBridge& bridge, Clock& clock);
    ~SlackShare();
    SlackShare(const SlackShare&) = delete;
    SlackShare& operator=(const SlackShare&) = delete;

    // Every share message's text holds it; the inbox finds shared chats by it.
    static const QString marker;
    // Slack's web host: permalinks must be on it, and the app-redirect link uses it.
    static const QString webHost;
    // The product's icon shown on the share message's card.
    static const QString iconAddress;

    // ---- Sending ----

    // At most five people or channels for the text typed in the send pane.
    QCoro::Task<std::vector<SlackPerson>> people(QString typed);
    // The signed-in Slack user, asked once.
    QCoro::Task<SlackPerson> me();
    // Posts the share message and attaches the packed chat file in its thread; the message's
    // link. An attach that fails deletes the message again and still fails.
    QCoro::Task<QUrl> send(QByteArray file, SharedChat chat, SlackPerson to, QString note,
                           Progress progress);
    // Posts a link message for a session of the hosted agent service.
    QCoro::Task<QUrl> sendLink(IndexedSession session, QUrl url, QString sender, SlackPerson to,
                               QString note, Progress progress);

    // ---- Receiving ----

    // The chats shared with the user in the last 30 days, newest first.
    QCoro::Task<std::vector<SharedChatOffer>> inbox();
    // The packed chat file of an offer.
    QCoro::Task<QByteArray> download(SharedChatOffer offer);

    // ---- Rules ----

    // The one sentence shown for any sharing failure.
    static QString explain(std::exception_ptr error);
    // An object's "permalink" when it is https on Slack's web host.
    static std::optional<QUrl> permalink(const Json& object);
    // Slack's address that opens a conversation in the Slack app.
    static QUrl conversationLink(const QString& conversation);

    // Offers: an opened shared-chat link, and a chat file found in Slack.
    static std::optional<SharedChatOffer> offer(const QUrl& opened, const QDateTime& now);
    static std::optional<SharedChatOffer> offer(const Json& file, const QString& sender);

private:
    using Sender = std::function<QString(const Json& thread)>;

    QCoro::Task<ConnectorBridge::Reply> tool(QString name, Json arguments, double timeout = 45,
                                             bool again = true,
                                             std::optional<qsizetype> replyCap = std::nullopt);
    QCoro::Task<QString> destination(SlackPerson to, Progress progress);
    QCoro::Task<QUrl> link(Json answer, QString ts, QString conversation);
    QCoro::Task<QString> upload(QByteArray bytes, QString name);
    QCoro::Task<std::vector<SharedChatOffer>> sentToSelf(SlackPerson user, qint64 since);
    QCoro::Task<std::vector<SharedChatOffer>> sentByOthers(SlackPerson user, qint64 since);
    QCoro::Task<std::optional<SharedChatOffer>> chat(QString ts, QString conversation,
                                                     Sender sender);

    ConnectorBridge& bridge_;
    Clock& clock_;
    std::optional<SlackPerson> person_;
    std::optional<QString> notesToSelf_;
    std::map<QString, std::optional<SharedChatOffer>> looked_;
    std::unique_ptr<QNetworkAccessManager> network_;
};

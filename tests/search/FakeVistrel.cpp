/*
 * Plays both deployments of the session service behind one LoopbackService, telling them apart by
 * the path's prefix. The constructor puts answer() in as the service's handler; a request there
 * has its key checked first, then goes to listing() or to one session's messages, and otherwise
 * ends in 404. Sessions, keys and forced statuses are read afresh at each request, so a test can
 * change them between requests.
 */
#include "FakeVistrel.h"

#include "platform/Json.h"

#include <QUrlQuery>
#include <algorithm>

namespace {

const QByteArray currentPrefix = "/api/v2";
const QByteArray legacyPrefix = "/api/public/v1";

QByteArray json(const Json& value) {
    return QByteArray::fromStdString(value.write());
}

Json row(const FakeVistrel::Session& s) {
    return Json::object({{"id", s.id},
                         {"title", s.title},
                         {"status", s.status},
                         {"visibility", "public"},
                         {"created_at", s.created},
                         {"createdAt", s.created}});
}

// Cursors of the current deployment: opaque text holding the characters a query must escape.
QString cursorAt(std::size_t index) {
    // Index 20 becomes "p+20/=", and indexOf() drops two characters at each end to get 20 back. A
    // cursor whose middle is no number reads as 0, the first page again.
    return QStringLiteral("p+%1/=").arg(index);
}
std::size_t indexOf(const QString& cursor) {
    return cursor.mid(2, cursor.size() - 4).toULongLong();
}

} // namespace

FakeVistrel::FakeVistrel(LoopbackService& service) : service_(service) {
    service_.handler = [this](const LoopbackService::Request& request) {
        return answer(request);
    };
}

int FakeVistrel::listings(bool legacyDeployment) const {
    const QByteArray path = (legacyDeployment ? legacyPrefix : currentPrefix) + "/sessions";
    int n = 0;
    for (const auto& r : service_.requests)
        if (r.path() == path)
            ++n;
    return n;
}

int FakeVistrel::messages(const QString& id) const {
    int n = 0;
    for (const auto& r : service_.requests)
        if (r.path().endsWith("/sessions/" + id.toUtf8() + "/messages"))
            ++n;
    return n;
}

LoopbackService::Response FakeVistrel::answer(const LoopbackService::Request& request) {
    const bool isLegacy = request.path().startsWith(legacyPrefix);
    const Deployment& deployment = isLegacy ? legacy : current;
    // Drops the seven characters of "Bearer "; without the header the key is empty, which the
    // default key list refuses.
    const QByteArray key = request.headers.value("authorization").mid(7);
    if (!keys.contains(QString::fromUtf8(key)))
        return {401, R"({"code":"unauthorized"})"};
    const QByteArray rest = request.path().mid((isLegacy ? legacyPrefix : currentPrefix).size());
    if (rest == "/sessions") {
        if (deployment.listingStatus)
            return {deployment.listingStatus, "{}"};
        QMap<QString, QString> query;
        for (const auto& [name, value] :
             QUrlQuery(QString::fromUtf8(request.query())).queryItems(QUrl::FullyDecoded))
            query.insert(name, value);
        return listing(deployment, isLegacy, query);
    }
    if (rest.startsWith("/sessions/") && rest.endsWith("/messages")) {
        // "/sessions/" has 10 characters and "/messages" 9, so 19 go: the 28 of
        // "/sessions/ses_zan01/messages" leave the 9 of "ses_zan01".
        const QString id = QString::fromUtf8(rest.mid(10, rest.size() - 19));
        for (const Session& s : deployment.sessions) {
            if (s.id != id)
                continue;
            if (s.messagesStatus != 200)
                return {s.messagesStatus, "{}"};
            const Json parts = Json::array({Json::object({{"type", "text"}, {"text", s.prompt}})});
            const Json replyParts =
                Json::array({Json::object({{"type", "text"}, {"text", s.reply}})});
            // The user's role stands on the message itself, the assistant's inside "info", so a
            // reader has to cope with both shapes.
            return {
                200,
                json(Json::object(
                    {{"data",
                      Json::array({Json::object({{"role", "user"}, {"parts", parts}}),
                                   Json::object({{"info", Json::object({{"role", "assistant"}})},
                                                 {"parts", replyParts}})})}}))};
        }
        return {404, "{}"};
    }
    return {404, "{}"};
}

LoopbackService::Response FakeVistrel::listing(const Deployment& deployment, bool legacyPaging,
                                               const QMap<QString, QString>& query) {
    const std::size_t limit = query.value("limit").toULongLong();
    std::vector<Session> order = deployment.sessions;
    Json rows = Json::array();
    if (legacyPaging) {
        // Times are compared as text, which follows time order only while they are all ISO 8601 in
        // one format and zone. Equal times keep the order they were added in.
        std::stable_sort(order.begin(), order.end(),
                         [](const Session& a, const Session& b) { return a.created > b.created; });
        const QString end = query.value("end_date");
        // With rows at 10, 9 and 8 o'clock and a limit of 2, the first page is 10 and 9;
        // "end_date" 9 then gives 9 and 8.
        for (const Session& s : order)
            if ((end.isEmpty() || s.created <= end) && rows.size() < limit)
                rows.push(row(s));
        return {200, json(Json::object({{"data", rows}}))};
    }
    const std::size_t start = query.contains("after") ? indexOf(query.value("after")) : 0;
    for (std::size_t i = start; i < order.size() && i < start + limit; ++i)
        rows.push(row(order[i]));
    // Five sessions with limit 2: from 0 the next cursor holds 2, from 2 it holds 4, and from 4
    // the sum 6 passes 5, so no cursor is sent.
    const bool more = start + limit < order.size();
    Json meta = Json::object({{"has_next_page", more}});
    if (more)
        meta["next_cursor"] = Json(cursorAt(start + limit));
    return {200, json(Json::object({{"data", rows}, {"meta", meta}}))};
}

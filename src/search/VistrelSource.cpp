/*
 * Maps each deployment to its names, host and API paths, and builds the requests the sync sends.
 * Public builders go through one private request function, so the key, timeout, redirect and
 * cookie rules are the same for the listing and for messages. Ids are checked before they enter a
 * path or link. The host is read from the settings on each use, so a changed setting applies to
 * the next request.
 */
#include "search/VistrelSource.h"

#include "search/VistrelSettings.h"
#include "sessions/AgentSession.h"

#include <QUrlQuery>

namespace {

const QString prefixes[] = {QStringLiteral("vsk_"), QStringLiteral("vso_")};

// Spelled out as ranges because QChar::isLetterOrNumber would also accept letters and digits
// outside ASCII.
bool isAsciiWord(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

std::optional<VistrelSource> VistrelSource::fromHarness(const QString& harness) {
    // Searches by the harness names themselves, so the mapping back cannot drift from the one in
    // harness().
    for (const Case c : allCases)
        if (VistrelSource(c).harness() == harness)
            return VistrelSource(c);
    return std::nullopt;
}

QString VistrelSource::rawValue() const {
    return value_ == current ? QStringLiteral("current") : QStringLiteral("legacy");
}

QString VistrelSource::harness() const {
    return value_ == current ? QStringLiteral("vistrel") : QStringLiteral("vistrel-legacy");
}

QString VistrelSource::title() const {
    return AgentSession::displayName(harness());
}

QString VistrelSource::host() const {
    const VistrelSettings settings = VistrelSettings::standard();
    return value_ == current ? settings.currentHost : settings.legacyHost;
}

QString VistrelSource::prefix() const {
    return value_ == current ? QStringLiteral("/api/v2") : QStringLiteral("/api/public/v1");
}

QUrl VistrelSource::keysPage() const {
    return QUrl(QStringLiteral("https://") + host() +
                (value_ == current ? QStringLiteral("/settings/api-keys")
                                   : QStringLiteral("/settings/developer")));
}

bool VistrelSource::looksLikeKey(const QString& text) {
    // Something must follow the prefix: "vsk_" alone fails and "vsk_a1" passes. A space or line
    // break anywhere fails as well.
    const bool prefixed =
        std::any_of(std::begin(prefixes), std::end(prefixes),
                    [&](const QString& p) { return text.size() > p.size() && text.startsWith(p); });
    return prefixed && std::all_of(text.begin(), text.end(),
                                   [](QChar c) { return isAsciiWord(c) || c == u'_'; });
}

QString VistrelSource::keyPrefix() {
    return prefixes[0];
}

// Excluding "/", "." and "%" keeps an id within a single path segment: "a/b" or ".." would
// otherwise lead to another path.
bool VistrelSource::isSafeID(const QString& id) {
    return !id.isEmpty() && std::all_of(id.begin(), id.end(), [](QChar c) {
        return isAsciiWord(c) || c == u'-' || c == u'_';
    });
}

std::optional<QUrl> VistrelSource::sessionURL(const QString& id) const {
    if (!isSafeID(id))
        return std::nullopt;
    return QUrl(QStringLiteral("https://") + host() + QStringLiteral("/sessions/") + id);
}

QNetworkRequest VistrelSource::request(const QString& path,
                                       const QList<std::pair<QString, QString>>& query,
                                       const QString& key) const {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // The authority may carry a port, as in "localhost:8443"; setHost would not split that into
    // host and port.
    url.setAuthority(host());
    url.setPath(prefix() + path);
    if (!query.isEmpty()) {
        // Values go out fully percent-encoded: a "+" as "%2B" (servers read a raw "+" as a
        // space), a "%" or "&" of a cursor as itself.
        QUrlQuery items;
        for (const auto& [name, value] : query)
            items.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        url.setQuery(items.query(QUrl::FullyEncoded), QUrl::StrictMode);
    }
    QNetworkRequest request(url);
    // The time is in milliseconds, so a transfer without progress is aborted after 20 seconds.
    request.setTransferTimeout(20000);
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    request.setRawHeader("Accept", "application/json");
    // Redirects are returned as responses and not followed, so the Authorization header goes only
    // to the configured host. The attributes below keep cookies from being sent or stored and the
    // reply out of the cache.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return request;
}

QNetworkRequest VistrelSource::sessionsRequest(const QString& key, int limit,
                                               const std::optional<QString>& after) const {
    QList<std::pair<QString, QString>> query{{QStringLiteral("limit"), QString::number(limit)}};
    // The same cursor has two meanings: an opaque value from the server for current, a creation
    // time for legacy. It has to come from continuation() of the same deployment.
    if (after)
        query.append(
            {value_ == current ? QStringLiteral("after") : QStringLiteral("end_date"), *after});
    return request(QStringLiteral("/sessions"), query, key);
}

std::optional<QNetworkRequest> VistrelSource::messagesRequest(const QString& key,
                                                              const QString& id) const {
    if (!isSafeID(id))
        return std::nullopt;
    return request(QStringLiteral("/sessions/") + id + QStringLiteral("/messages"), {}, key);
}

std::optional<QString> VistrelSource::continuation(const VistrelPage& page, int limit) const {
    if (value_ == current)
        return page.cursor;
    // The legacy listing is paged by time, and a page shorter than the limit is its last: 40 rows
    // with a limit of 100 end it, while exactly 100 lead to another request.
    if (qsizetype(page.rows.size()) < limit)
        return std::nullopt;
    std::optional<QString> oldest;
    for (const Json& row : page.rows) {
        const Json* created = row.find("createdAt");
        if (!created || !created->isString())
            continue;
        const QString text = created->toQString();
        // Compares the times as text, which matches their order in time only while all share one
        // format and zone. Rows "T3", "T1" and "T2" give "T1", from which the next page goes back.
        if (!oldest || text < *oldest)
            oldest = text;
    }
    return oldest;
}

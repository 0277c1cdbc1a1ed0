/*
 * Finds a sign-in link in text output and builds the addresses that sign-in starts from.
 * authorizeURL returns the first link that fits the expected origin. target passes a link through
 * pelmStart when the preset has an email or a method, and keeps the link itself when there is
 * neither or no start address can be built. pelmBusinessSignIn works on its own, wrapping a
 * matching web address into one for a given business. Both builders carry the earlier query along
 * inside a new query value, so the encoding must be exact.
 */
#include "cli/SignInLink.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace SignInLink {
namespace {

bool isLoopback(const QString& host) {
    return host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1");
}

// Plain http is accepted only for the two loopback names above, matched exactly.
bool allowedScheme(const QUrl& url) {
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopback(url.host());
}

// Fills in the scheme's default port, so an https address with ":443" and one without a port
// compare as equal.
int effectivePort(const QUrl& url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

bool sameOrigin(const QUrl& url, const QUrl& origin) {
    return url.scheme() == origin.scheme() &&
           url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(url) == effectivePort(origin);
}

bool isAuthorizeLink(const QUrl& url) {
    return url.isValid() && url.path(QUrl::FullyDecoded) == authorizePath &&
           !url.query(QUrl::FullyEncoded).isEmpty();
}

// A query item's name or value as it goes into the query: "&" and "+" encoded, so neither can
// split an item or read as a space.
QString encodeQueryPart(const QString& text) {
    // "%" is encoded as well, so text that is already encoded survives one decoding: "a%20b"
    // becomes "a%2520b".
    return QString::fromLatin1(text.toUtf8().toPercentEncoding("!$'()*,;=:@/?"));
}

} // namespace

std::optional<QUrl> authorizeURL(const QString& output, const QUrl& expectedOrigin) {
    // The expected origin must meet the scheme and user-info rules itself, or no link can match.
    if (!expectedOrigin.isValid() || expectedOrigin.host().isEmpty() ||
        !allowedScheme(expectedOrigin) || !expectedOrigin.userInfo().isEmpty())
        return std::nullopt;
    // Whitespace must follow the link, so one at the very end of the output, which may still be
    // incomplete, isn't matched.
    static const QRegularExpression pattern(QStringLiteral("https?://\\S+(?=\\s)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    auto matches = pattern.globalMatch(output);
    while (matches.hasNext()) {
        const QUrl url(matches.next().captured(0), QUrl::StrictMode);
        // An unfitting link is skipped rather than ending the search. Text before an "@" could
        // pass for the host, so links with user info are refused.
        if (!isAuthorizeLink(url) || url.host().isEmpty() || !url.userInfo().isEmpty())
            continue;
        if (allowedScheme(url) && sameOrigin(url, expectedOrigin))
            return url;
    }
    return std::nullopt;
}

QUrl target(const QUrl& link, const SignInPreset& preset) {
    if (!preset.email && !preset.method)
        return link;
    return pelmStart(link, preset.email, preset.method).value_or(link);
}

std::optional<QUrl> pelmStart(const QUrl& link, const std::optional<QString>& email,
                              const std::optional<SignInPreset::Method>& method) {
    if (!isAuthorizeLink(link))
        return std::nullopt;
    QList<std::pair<QString, QString>> items;
    // The link's whole query becomes part of one value, "return". It is taken in encoded form and
    // encoded again below, so decoding that value once gives it back intact.
    items.append({QStringLiteral("return"), QStringLiteral("/cli/login?") +
                                                link.query(QUrl::FullyEncoded) +
                                                QStringLiteral("&corvane_auth_method=pelm")});
    // An unusable email is left out; the start address is still built.
    if (const auto usable = usableEmail(email))
        items.append({QStringLiteral("email"), *usable});
    if (method == SignInPreset::Method::Sso)
        items.append({QStringLiteral("login_method"), QStringLiteral("sso")});
    QStringList encoded;
    for (const auto& [name, value] : items)
        encoded.append(encodeQueryPart(name) + u'=' + encodeQueryPart(value));

    QUrl start;
    start.setScheme(link.scheme());
    start.setHost(link.host());
    // Without a port in the link this is -1, which leaves the port unset.
    start.setPort(link.port());
    start.setPath(pelmStartPath);
    start.setQuery(encoded.join(u'&'), QUrl::StrictMode);
    return start;
}

std::optional<QString> usableEmail(const std::optional<QString>& email) {
    if (!email)
        return std::nullopt;
    const QString trimmed = email->trimmed();
    const qsizetype at = trimmed.indexOf(u'@');
    // An index of -1 means no "@" and 0 means nothing before it; the last test refuses "a@".
    if (trimmed.size() > 254 || at <= 0 || at == trimmed.size() - 1)
        return std::nullopt;
    for (const QChar c : trimmed)
        if (c.isSpace())
            return std::nullopt;
    return trimmed;
}

std::optional<QUrl> pelmBusinessSignIn(const QUrl& url, const QString& business) {
    const QString host = url.host();
    // The added dot makes the suffix match whole labels, so a host that merely ends in the same
    // letters doesn't pass.
    const bool makerHost =
        host == pelmWebDomain || host.endsWith(QStringLiteral(".") + pelmWebDomain);
    const QString path = url.path(QUrl::FullyDecoded);
    if (url.scheme() != QLatin1String("https") || !makerHost ||
        (path != QLatin1String("/sign-in/corvane") &&
         path != QLatin1String("/v1/corvane/authorize")))
        return std::nullopt;
    // An address that already names a business is not wrapped again.
    if (QUrlQuery(url).hasQueryItem(QStringLiteral("business_id")))
        return std::nullopt;

    QString inner = QStringLiteral("/v1/corvane/authorize?");
    if (url.hasQuery())
        inner += url.query(QUrl::FullyEncoded) + u'&';
    inner += QStringLiteral("business_id=") + business;

    // Only letters, marks, numbers and "-._~" stay as they are; everything else is encoded.
    QString encoded;
    // Goes by code point, so a character outside the basic plane is encoded as one UTF-8 sequence,
    // not as two halves. The separators are encoded too, which keeps the inner address a single
    // value: "?a=1&" becomes "%3Fa%3D1%26".
    for (const char32_t c : inner.toUcs4()) {
        const QString character = QString::fromUcs4(&c, 1);
        const auto category = QChar::category(c);
        const bool keep = QChar::isLetterOrNumber(c) || category == QChar::Mark_NonSpacing ||
                          category == QChar::Mark_SpacingCombining ||
                          category == QChar::Mark_Enclosing ||
                          QStringLiteral("-._~").contains(character);
        if (keep)
            encoded += character;
        else
            encoded += QString::fromLatin1(character.toUtf8().toPercentEncoding());
    }

    QUrl result;
    result.setScheme(QStringLiteral("https"));
    result.setHost(host);
    result.setPath(QStringLiteral("/sign-in/saml/") + business);
    result.setQuery(QStringLiteral("redirect_uri=") + encoded, QUrl::StrictMode);
    // The setters report no failure themselves; a part they couldn't accept shows up here.
    if (!result.isValid())
        return std::nullopt;
    return result;
}

} // namespace SignInLink

#include "signin/SignInDomains.h"

#include "cli/SignInLink.h"

SignInDomains SignInDomains::standard() {
    return {SignInLink::pelmWebDomain, QStringLiteral("okta.com"),
            QStringLiteral("pelm.cloudflareaccess.com")};
}

bool SignInDomains::isMaker(const QString& host) const {
    return within(host, maker);
}

bool SignInDomains::isIdentityProvider(const QString& host) const {
    return under(host, identityProvider);
}

bool SignInDomains::isAccessTeam(const QString& host) const {
    return under(host, accessTeam);
}

bool SignInDomains::within(const QString& host, const QString& domain) {
    return !domain.isEmpty() &&
           (host.compare(domain, Qt::CaseInsensitive) == 0 || under(host, domain));
}

bool SignInDomains::under(const QString& host, const QString& domain) {
    return !domain.isEmpty() && host.size() > domain.size() + 1 &&
           host.endsWith(u'.' + domain, Qt::CaseInsensitive);
}

bool SignInDomains::isLoopback(const QString& host) {
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
           host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
}

bool SignInDomains::allowsPage(const QUrl& url, const QString& productHost) const {
    if (url.toString() == QLatin1String("about:blank"))
        return true;
    const QString scheme = url.scheme();
    const QString host = url.host();
    if (host.isEmpty() || !url.userInfo().isEmpty())
        return false;
    if (isLoopback(host))
        return scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (scheme != QLatin1String("https"))
        return false;
    return host.compare(productHost, Qt::CaseInsensitive) == 0 || isMaker(host) ||
           isIdentityProvider(host) || isAccessTeam(host);
}

#pragma once

#include <QString>
#include <QUrl>

// The sites a hidden sign-in walks through, by domain: the maker's (the domain itself or any host
// under it), the identity provider's and the access proxy's team domain (hosts under them). The
// page scripts, the hidden view's host check and the access-proxy token files all read these.
struct SignInDomains {
    QString maker;
    QString identityProvider;
    QString accessTeam;

    // The deployment's settings.
    static SignInDomains standard();

    bool isMaker(const QString& host) const;
    bool isIdentityProvider(const QString& host) const;
    bool isAccessTeam(const QString& host) const;

    // Where a hidden sign-in's view may go: https on the product's host or on the maker's, the
    // identity provider's or the access proxy's hosts; the CLI's callback on a loopback address;
    // the empty page a new window opens with.
    bool allowsPage(const QUrl& url, const QString& productHost) const;
    static bool isLoopback(const QString& host);

    // The host equals the domain or ends with "." and the domain (case-insensitive).
    static bool within(const QString& host, const QString& domain);
    static bool under(const QString& host, const QString& domain);
};

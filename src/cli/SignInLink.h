#pragma once

#include "cli/SignInPreset.h"

#include <QString>
#include <QUrl>
#include <optional>

// Where a sign-in starts: the authorize link the CLI prints while its login runs, the maker's own
// sign-in start when an e-mail or method is preset, and the maker's business sign-in address.
namespace SignInLink {

inline const QString authorizePath = QStringLiteral("/api/auth/cli/authorize");
inline const QString pelmStartPath = QStringLiteral("/api/auth/sign-in/pelm/start");
// Deployment settings of the maker's service.
inline const QString internalCorvaneHost = QStringLiteral("corvane.internal.pelm.ai");
inline const QString pelmWebDomain = QStringLiteral("pelm.ai");
// The maker's own business id.
inline const QString pelmBusiness = QStringLiteral("7d4e9a20-5b3f-4c81-a6d2-3f90b5e1c847");

// The first authorize link in the output so far that ends in white space and stands on the
// expected web origin (same scheme, host and port): https, or http on localhost/127.0.0.1. An
// expected origin that is not such an address accepts nothing.
std::optional<QUrl> authorizeURL(const QString& output, const QUrl& expectedOrigin);

// The address to open for an authorize link: the maker's start when the preset names an e-mail or
// a method and the link allows it, else the link itself.
QUrl target(const QUrl& link, const SignInPreset& preset);

std::optional<QUrl> pelmStart(const QUrl& link, const std::optional<QString>& email,
                              const std::optional<SignInPreset::Method>& method);

// The trimmed address when it looks like one: at most 254 characters, an "@" neither first nor
// last, no inner white space.
std::optional<QString> usableEmail(const std::optional<QString>& email);

// The business (SAML) sign-in for a page of the maker's sign-in flow, or none when the page is not
// one of the two that take a business hint or already carries one.
std::optional<QUrl> pelmBusinessSignIn(const QUrl& url, const QString& business);

} // namespace SignInLink

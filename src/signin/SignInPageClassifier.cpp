#include "signin/SignInPageClassifier.h"

#include "platform/Json.h"

#include <QFile>
#include <QSet>

namespace SignInPageClassifier {
namespace {

QString resource(const QString& name) {
    QFile file(QStringLiteral(":/signin/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the sign-in page script %s is missing from the build", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

} // namespace

StateKind kind(const QString& state) {
    static const QSet<QString> needsPerson{
        "cf-access", "pelm-business-picker",     "okta-password", "okta-webauthn", "okta-push",
        "okta-code", "okta-select-authenticator"};
    static const QSet<QString> error{"pelm-authorize-error", "pelm-sign-in-error",
                                     "okta-fastpass-error", "okta-denied", "corvane-error"};
    static const QSet<QString> stuck{"okta-open-verify", "okta-username"};
    if (needsPerson.contains(state))
        return StateKind::needsPerson;
    if (error.contains(state))
        return StateKind::error;
    if (state == QLatin1String("corvane-consent-error"))
        return StateKind::consentRefused;
    if (stuck.contains(state))
        return StateKind::stuckAfterDelay;
    return StateKind::progressing;
}

QString script(const QString& email, const SignInDomains& domains, const QString& productHost) {
    static const QString classifier = resource(QStringLiteral("classifier.js"));
    const Json config = Json::object({{"email", email},
                                      {"maker", domains.maker.toLower()},
                                      {"identityProvider", domains.identityProvider.toLower()},
                                      {"accessTeam", domains.accessTeam.toLower()},
                                      {"product", productHost.toLower()}});
    return classifier + u'(' + QString::fromStdString(config.write()) + u')';
}

const QString& pageMarksScript() {
    static const QString text = resource(QStringLiteral("page-marks.js"));
    return text;
}

const QString& consentRetryScript() {
    static const QString text = resource(QStringLiteral("consent-retry.js"));
    return text;
}

} // namespace SignInPageClassifier

/*
 * Maps an HTTP status, and for 403 the JSON body as well, to one failure case, then words that
 * case for reports and for the user. classify makes the choice, and kind and explanation switch on
 * the stored case. Only the failed case carries a status, which its sentence shows.
 */
#include "search/VistrelFailure.h"

#include "platform/Json.h"
#include "search/VistrelSource.h"

std::optional<VistrelFailure> VistrelFailure::classify(int status, const QByteArray& body) {
    // The whole 2xx range succeeds, so 204 gives none, while a redirect such as 302 ends up as
    // failed(302).
    if (status >= 200 && status <= 299)
        return std::nullopt;
    if (status == 403) {
        std::optional<std::string> code;
        bool blocked = false;
        // A 403 may come with a body that is not JSON. The parse error is swallowed, code and
        // blocked keep their defaults, and the result is failed(403).
        try {
            const Json answer = Json::parse(std::string_view(body.constData(), body.size()));
            if (const Json* c = answer.find("code"); c && c->isString())
                code = c->toString();
            const Json* b = answer.find("api_key_ip_blocked");
            blocked = b && b->isBool() && b->toBool();
        } catch (const JsonError&) {
        }
        // The network check comes first, so an answer with the blocked flag set and the scope code
        // is reported as a network problem.
        if (code == "api_key_ip_not_allowed" || blocked)
            return networkNotAllowed();
        if (code == "api_key_scope_not_allowed")
            return cannotReadSessions();
        return failed(403);
    }
    if (status == 401)
        return rejected();
    if (status == 429)
        return busy();
    return failed(status);
}

QString VistrelFailure::kind() const {
    switch (case_) {
    case Case::failed:
        return QStringLiteral("failed");
    case Case::rejected:
        return QStringLiteral("rejected");
    case Case::networkNotAllowed:
        return QStringLiteral("network_not_allowed");
    case Case::cannotReadSessions:
        return QStringLiteral("cannot_read_sessions");
    case Case::busy:
        return QStringLiteral("busy");
    case Case::unreachable:
        return QStringLiteral("unreachable");
    }
    // Reached only for a value outside the enum. With no default label, compilers can warn when a
    // new case is not handled here.
    return {};
}

QString VistrelFailure::explanation(const VistrelSource& source) const {
    const QString title = source.title();
    switch (case_) {
    case Case::rejected:
        return title + QStringLiteral(" didn\u2019t accept this key. Check that it was made at ") +
               source.host() + QStringLiteral(".");
    case Case::networkNotAllowed:
        return title + QStringLiteral(" doesn\u2019t take API keys from this network. Try again "
                                      "from one your Vistrel admin allows.");
    case Case::cannotReadSessions:
        return QStringLiteral("This key can\u2019t read sessions. Make one that allows Sessions: "
                              "Read.");
    case Case::busy:
        return title + QStringLiteral(" is busy. Try again in a minute.");
    case Case::unreachable:
        return title +
               QStringLiteral(" couldn\u2019t be reached. Check your connection and try again.");
    case Case::failed:
        // arg binds to the literal alone, before the joining, so a percent sign in the title is
        // never taken for a placeholder.
        return title +
               QStringLiteral(" couldn\u2019t check this key (error %1). Try again.").arg(status_);
    }
    return {};
}

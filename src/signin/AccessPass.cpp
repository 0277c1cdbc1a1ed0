#include "signin/AccessPass.h"

#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/Json.h"
#include "signin/SignInDomains.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace AccessPass {
namespace {

constexpr double applicationMargin = 60;
constexpr double organisationMargin = 600;

const QString tokenSuffix = QStringLiteral("-token");
const QString urlSuffix = QStringLiteral("-token.url");

// The payload of a token in JWT form, or none.
std::optional<Json> claims(const QString& token) {
    const QStringList parts = token.split(u'.', Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return std::nullopt;
    QString payload = parts[1];
    payload.replace(u'-', u'+').replace(u'_', u'/');
    while (payload.size() % 4 != 0)
        payload += u'=';
    const auto decoded =
        QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    try {
        Json json = Json::parse(std::string_view((*decoded).constData(), (*decoded).size()));
        if (json.isObject())
            return json;
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

double now() {
    return Clock::system().now().toMSecsSinceEpoch() / 1000.0;
}

QString readToken(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

// The token names the application it was issued for in its "aud" claim, and the tool names its
// file after that host and application; a file of another host whose name merely begins with
// this one's cannot pass for it.
bool issuedFor(const Json& payload, const QString& application) {
    const Json* audience = payload.find("aud");
    if (!audience)
        return false;
    if (audience->isString())
        return audience->toQString() == application;
    if (audience->isArray())
        for (const Json& item : audience->toArray())
            if (item.isString() && item.toQString() == application)
                return true;
    return false;
}

std::optional<QString> usableToken(const QDir& folder, const QStringList& names,
                                   const QString& host) {
    const QString prefix = host + u'-';
    for (const QString& name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(tokenSuffix) ||
            name.size() <= prefix.size() + tokenSuffix.size())
            continue;
        const QString token = readToken(folder.filePath(name));
        const auto payload = claims(token);
        if (!payload)
            continue;
        const QString application =
            name.mid(prefix.size(), name.size() - prefix.size() - tokenSuffix.size());
        if (issuedFor(*payload, application) && expiry(token) > now() + applicationMargin)
            return token;
    }
    return std::nullopt;
}

bool organisationTokenGood(const QDir& folder, const QStringList& names,
                           const QString& teamDomain) {
    const QString suffix = u'.' + teamDomain + QStringLiteral("-org-token");
    for (const QString& name : names)
        if (name.endsWith(suffix) &&
            expiry(readToken(folder.filePath(name))) > now() + organisationMargin)
            return true;
    return false;
}

std::optional<QString> findTool(const std::optional<QString>& searchPath) {
    if (!searchPath)
        return std::nullopt;
    for (const QString& part : searchPath->split(u':', Qt::SkipEmptyParts)) {
        // A relative entry would resolve against whatever folder the app runs in.
        if (!QDir::isAbsolutePath(part))
            continue;
        const QFileInfo candidate(part + QStringLiteral("/cloudflared"));
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.filePath();
    }
    return std::nullopt;
}

QStringList listing(const QDir& folder) {
    return folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

} // namespace

std::optional<QString> token(const QString& host, const std::optional<QString>& searchPath,
                             const Options& options) {
    if (host.isEmpty())
        return std::nullopt;
    const QString home = options.home.isEmpty() ? QDir::homePath() : options.home;
    const QString teamDomain =
        options.teamDomain.isEmpty() ? SignInDomains::standard().accessTeam : options.teamDomain;
    const QDir folder(home + QStringLiteral("/.cloudflared"));
    const QStringList names = listing(folder);
    if (auto found = usableToken(folder, names, host))
        return found;

    const QString prefix = host + u'-';
    const bool used = std::any_of(names.begin(), names.end(), [&](const QString& name) {
        return name.startsWith(prefix) && name.endsWith(urlSuffix);
    });
    if (!used || !organisationTokenGood(folder, names, teamDomain))
        return std::nullopt;
    const auto tool = findTool(searchPath);
    if (!tool)
        return std::nullopt;

    ChildProcess::Spec spec;
    spec.program = *tool;
    spec.arguments = {QStringLiteral("access"), QStringLiteral("login"), QStringLiteral("--quiet"),
                      QStringLiteral("https://") + host};
    spec.environment =
        Environment{{QStringLiteral("HOME"), home}, {QStringLiteral("PATH"), QString()}};
    spec.discardStderr = true;
    spec.keepOutput = false;
    spec.timeout = options.limit;
    ChildProcess child(std::move(spec));
    const ChildProcess::Result result = child.run();
    // Only the token files count, never the exit status; a run cut short counts for nothing.
    if (!result.launched || result.timedOut)
        return std::nullopt;
    return usableToken(folder, listing(folder), host);
}

double expiry(const QString& token) {
    const auto payload = claims(token);
    if (!payload)
        return 0;
    const Json* exp = payload->find("exp");
    if (!exp || !exp->isNumber())
        return 0;
    return exp->toDouble();
}

} // namespace AccessPass

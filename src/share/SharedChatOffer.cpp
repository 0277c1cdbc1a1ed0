/*
 * Builds a SharedChatOffer from either of two sources: a link the user opened, or the JSON of a
 * file found in Slack. The link names the file in its path and the title and agent in its query,
 * while the file gives its agent in the next to last part of its name. Input of another shape
 * yields no offer.
 */
#include "share/SharedChatOffer.h"

#include "share/SessionShare.h"
#include "share/SlackShare.h"

#include <QUrlQuery>
#include <cmath>

std::optional<SharedChatOffer> SlackShare::offer(const QUrl& opened, const QDateTime& now) {
    if (!opened.isValid() || opened.isRelative() || opened.scheme() != QLatin1String("corvane") ||
        opened.host() != QLatin1String("chat"))
        return std::nullopt;
    const QString path = opened.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString fileID = path.mid(1);
    if (fileID.isEmpty())
        return std::nullopt;
    // Both tests are needed: isLetterOrNumber alone also accepts letters outside ASCII. A further
    // slash in the path is refused here too.
    for (QChar c : fileID)
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return std::nullopt;
    QString title;
    QString harness;
    bool haveTitle = false;
    bool haveHarness = false;
    // The first item of a name wins; an item without a value counts as empty.
    for (const auto& [name, value] : QUrlQuery(opened).queryItems(QUrl::FullyDecoded)) {
        if (name == QLatin1String("title") && !haveTitle) {
            title = value;
            haveTitle = true;
        } else if (name == QLatin1String("agent") && !haveHarness) {
            harness = value;
            haveHarness = true;
        }
    }
    // A link carries no time of sending, so `now` takes its place. Title and harness stay empty
    // when the query lacks them.
    return SharedChatOffer{fileID, title, harness, QStringLiteral("a Slack link"), now};
}

std::optional<SharedChatOffer> SlackShare::offer(const Json& file, const QString& sender) {
    const Json* id = file.find("id");
    const Json* name = file.find("name");
    if (!id || !id->isString() || !name || !name->isString())
        return std::nullopt;
    // "fix-login.codex.corvanechat" gives three parts: the agent is the one before the extension,
    // and the first part serves as title when the file has none.
    const QStringList parts = name->toQString().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (parts.size() < 3 || parts.last() != SessionShare::fileExtension ||
        !SessionShare::harnesses().contains(parts[parts.size() - 2]))
        return std::nullopt;
    // Refused before it is downloaded: no chat sent from Corvane is larger.
    const Json* size = file.find("size");
    // A file without a numeric size passes here; download() checks the bytes it gets.
    if (size && size->isNumber() && size->toDouble() > double(SessionShare::sizeLimit))
        return std::nullopt;
    const Json* title = file.find("title");
    const Json* created = file.find("created");
    // Without a creation time the offer dates from 1970, which puts it at the end of the inbox's
    // newest-first order.
    const double seconds = created && created->isNumber() ? created->toDouble() : 0;
    return SharedChatOffer{
        id->toQString(),
        title && title->isString() && !title->toString().empty() ? title->toQString() : parts[0],
        parts[parts.size() - 2], sender,
        QDateTime::fromMSecsSinceEpoch(std::llround(seconds * 1000), Qt::UTC)};
}

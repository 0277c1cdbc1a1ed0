#include "share/SharedChatOffer.h"

#include <QUrlQuery>

namespace SlackShare {

std::optional<SharedChatOffer> offer(const QUrl& opened, const QDateTime& now) {
    if (!opened.isValid() || opened.isRelative() || opened.scheme() != QLatin1String("corvane") ||
        opened.host() != QLatin1String("chat"))
        return std::nullopt;
    const QString path = opened.path(QUrl::FullyDecoded);
    if (!path.startsWith(QLatin1Char('/')))
        return std::nullopt;
    const QString fileID = path.mid(1);
    if (fileID.isEmpty())
        return std::nullopt;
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
    return SharedChatOffer{fileID, title, harness, QStringLiteral("a Slack link"), now};
}

} // namespace SlackShare

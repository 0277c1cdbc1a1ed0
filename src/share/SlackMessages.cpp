/*
 * Builds the Slack messages that announce a shared chat or a session's web link: a line saying who
 * shared it, an optional note, and a card with summary, facts, a button and a closing line.
 * message() and linkMessage() assemble these from the same block helpers, while summary() and
 * linkSummary() give one-line text forms. Text placed in mrkdwn fields goes through literal()
 * where it comes from the user or session; plain_text and rich_text fields take it as it is.
 */
#include "share/SlackMessages.h"

#include "index/Graphemes.h"
#include "sessions/AgentSession.h"
#include "share/SlackShare.h"
#include "share/TitleSlug.h"

#include <QFileInfo>

namespace {

// At most n characters: a longer text keeps n - 1 and ends with "…".
QString cut(const QString& text, qsizetype n) {
    // Counts graphemes, so an emoji made of several code points is never split. With n = 5,
    // "abcdefg" becomes "abcd…", five characters in all.
    if (Graphemes::count(text) <= n)
        return text;
    return Graphemes::left(text, n - 1) + QStringLiteral("\u2026");
}

Json section(const QString& mrkdwn) {
    return Json::object({{"type", "section"},
                         {"text", Json::object({{"type", "mrkdwn"}, {"text", Json(mrkdwn)}})}});
}

// The note goes into a rich_text element, which does not parse mrkdwn. It must not pass through
// literal(), or a typed "<" would show as "&lt;".
Json noteBlock(const QString& note) {
    return Json::object(
        {{"type", "rich_text"},
         {"elements",
          Json::array({Json::object(
              {{"type", "rich_text_section"},
               {"elements", Json::array({Json::object({{"type", "text"},
                                                       {"text", "Note: "},
                                                       {"style", Json::object({{"bold", true}})}}),
                                         Json::object({{"type", "text"},
                                                       {"text", Json(cut(note, 2000))}})})}})})}});
}

// The summary section, when the summary says more than the title.
std::optional<Json> summarySection(const std::optional<QString>& summary, const QString& title) {
    if (!summary)
        return std::nullopt;
    // The trimmed form is compared, so a summary that differs from the title only by outer
    // whitespace is still dropped.
    const QString trimmed = summary->trimmed();
    if (trimmed.isEmpty() || trimmed == title)
        return std::nullopt;
    // Cut first, escaped second: the other way round, the cut could fall inside an entity such as
    // "&amp;" and the 300 would count escape characters.
    return section(SlackMessages::literal(cut(trimmed, 300)));
}

using Facts = std::vector<std::pair<QString, std::optional<QString>>>;

// A fact without a value gets no field at all, so callers pass an empty optional to hide a row.
// Values are escaped here; labels are not, so they must be fixed words.
Json factsSection(const Facts& facts) {
    Json fields = Json::array();
    for (const auto& [label, value] : facts)
        if (value)
            fields.push(Json::object(
                {{"type", "mrkdwn"},
                 {"text", Json("*" + label + "*\n" + SlackMessages::literal(*value))}}));
    return Json::object({{"type", "section"}, {"fields", fields}});
}

QString turns(qint64 count) {
    return QString::number(count) + (count == 1 ? " turn" : " turns");
}

// Git gives "HEAD" in place of a branch name when the checkout is detached, so it is treated as no
// branch.
std::optional<QString> branch(const std::optional<QString>& name) {
    if (!name || name->isEmpty() || *name == QLatin1String("HEAD"))
        return std::nullopt;
    return name;
}

// The title sits in a plain_text field, so it is shortened but not escaped.
Json card(const QString& title, Json children) {
    return Json::object(
        {{"type", "container"},
         {"width", "wide"},
         {"has_header_divider", true},
         {"icon", Json::object({{"type", "image"},
                                {"image_url", Json(SlackShare::iconAddress)},
                                {"alt_text", "Corvane"}})},
         {"title", Json::object({{"type", "plain_text"}, {"text", Json(cut(title, 150))}})},
         {"child_blocks", std::move(children)}});
}

Json actions(const QString& label, const QString& url) {
    return Json::object(
        {{"type", "actions"},
         {"elements", Json::array({Json::object(
                          {{"type", "button"},
                           {"style", "primary"},
                           {"text", Json::object({{"type", "plain_text"}, {"text", Json(label)}})},
                           {"url", Json(url)}})})}});
}

// The text is read as mrkdwn and not escaped here, which lets message() use *bold* in its closing
// line.
Json context(const QString& text) {
    return Json::object(
        {{"type", "context"},
         {"elements", Json::array({Json::object({{"type", "mrkdwn"}, {"text", Json(text)}})})}});
}

// The order is what the reader sees: header, note, card. An empty note adds no block.
Json blocks(Json header, const QString& note, Json card) {
    Json list = Json::array({std::move(header)});
    if (!note.isEmpty())
        list.push(noteBlock(note));
    list.push(std::move(card));
    return list;
}

} // namespace

namespace SlackMessages {

// The ampersand must go first: "a<b" would otherwise turn into "a&lt;b" and then "a&amp;lt;b".
QString literal(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return out;
}

// Claude Code sessions are announced under the shorter name "Claude", which appears on the button;
// other agents keep their display name.
QString appName(const QString& harness) {
    return harness == QLatin1String("claude-code") ? QStringLiteral("Claude")
                                                   : AgentSession::displayName(harness);
}

QString fileName(const QString& title) {
    return titleSlug(title, 8, 60, QStringLiteral("chat"));
}

// The link that SlackShare::offer() reads back: file ID as path, then the `agent` and `title`
// items, whose names must match there. Percent-encoding keeps a "&" or "#" in a title from ending
// its value, so "a&b" is sent as "a%26b". The title is cut to 120 characters before encoding, so
// no escape is split.
QString link(const QString& file, const SharedChat& chat) {
    const QUrl url(
        QStringLiteral("corvane://chat/") + file + QStringLiteral("?agent=") +
            QString::fromLatin1(QUrl::toPercentEncoding(chat.harness)) + QStringLiteral("&title=") +
            QString::fromLatin1(QUrl::toPercentEncoding(Graphemes::left(chat.title, 120))),
        QUrl::StrictMode);
    // An address that QUrl rejects in strict mode gives an empty string.
    return url.isValid() ? url.toString(QUrl::FullyEncoded) : QString();
}

// The marker must appear unbroken: it is the phrase the inbox searches for in message text. " with
// you" comes after it for that reason and is left out in a channel.
QString summary(const SharedChat& chat, bool inChannel) {
    return chat.sender.value_or(QStringLiteral("Someone")) + " " + SlackShare::marker +
           (inChannel ? QString() : QStringLiteral(" with you")) + ": " + chat.title;
}

// `chat` should be the header packToFit() returned, since that one records whether images were
// left out.
Json message(const SharedChat& chat, const QString& note, const QString& file, bool inChannel) {
    Json children = Json::array();
    if (auto summary = summarySection(chat.summary, chat.title))
        children.push(*summary);
    // Folder shows the last part of the path only, so "/home/me/app" appears as "app"; a chat
    // without cwd has no such row.
    children.push(factsSection(
        {{"Agent", AgentSession::displayName(chat.harness)},
         {"Length", turns(chat.turns)},
         {"Folder", chat.cwd ? std::optional(QFileInfo(*chat.cwd).fileName()) : std::nullopt},
         {"Branch", branch(chat.branch)}}));
    children.push(Json::object({{"type", "divider"}}));
    children.push(actions("Open in " + appName(chat.harness), link(file, chat)));
    QString words = QStringLiteral("Opens with Corvane on your computer.");
    if (!inChannel)
        words +=
            QStringLiteral(" It\u2019s also in Corvane\u2019s search under *Shared with you*.");
    // An unset flag counts as no images removed.
    if (chat.imagesLeftOut.value_or(false))
        words += QStringLiteral(" Its images were left out to fit.");
    children.push(context(words));
    return blocks(section("*" + literal(chat.sender.value_or(QStringLiteral("Someone"))) + "* " +
                          SlackShare::marker +
                          (inChannel ? QString() : QStringLiteral(" with you"))),
                  note, card(chat.title, std::move(children)));
}

QString linkSummary(const IndexedSession& session, const QString& sender, const QUrl& url,
                    bool inChannel) {
    return sender + " shared an " + AgentSession::displayName(session.harness) + " session" +
           (inChannel ? QString() : QStringLiteral(" with you")) + ": " + session.title + " (" +
           url.toString(QUrl::FullyEncoded) + ")";
}

Json linkMessage(const IndexedSession& session, const QUrl& url, const QString& sender,
                 const QString& note, bool inChannel) {
    const QString app = appName(session.harness);
    Json children = Json::array();
    if (auto summary = summarySection(session.summary, session.title))
        children.push(*summary);
    // A session with fewer than one turn gets no Length row, whereas message() prints the count it
    // is given, even "0 turns".
    children.push(factsSection(
        {{"Agent", app},
         {"Length", session.turns >= 1 ? std::optional(turns(session.turns)) : std::nullopt},
         {"Repo", session.folderName()},
         {"Branch", branch(session.branch)}}));
    children.push(Json::object({{"type", "divider"}}));
    children.push(actions("Open in " + app, url.toString(QUrl::FullyEncoded)));
    QString words = "Opens in " + app + " on the web.";
    if (session.isPrivateWebSession())
        words += " This session is private in " + app + ".";
    children.push(context(words));
    // Sender and app name are escaped because this header is mrkdwn. The session title goes to
    // card() raw, as that field is plain text.
    return blocks(section("*" + literal(sender) + "* shared an " + literal(app) + " session" +
                          (inChannel ? QString() : QStringLiteral(" with you"))),
                  note, card(session.title, std::move(children)));
}

} // namespace SlackMessages

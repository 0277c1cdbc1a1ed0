/*
 * Builds the text of a chat's badge and its details card from an indexed session, cutting the
 * title by visible characters and leaving out a summary that equals the title.
 */
#include "commandbar/ChatBadge.h"

#include "commandbar/CommandBarView.h"
#include "index/Graphemes.h"

namespace ChatBadge {

namespace {

bool blank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

QString shortTitle(const QString& title) {
    if (Graphemes::count(title) < 15)
        return title;
    const QString cut = Graphemes::left(title, 14);
    qsizetype from = 0, to = cut.size();
    while (from < to && blank(cut[from]))
        ++from;
    // The cut can end on a blank: "Update readme file" keeps "Update readme " and becomes "Update
    // readme…". An all-blank cut leaves just "…".
    while (to > from && blank(cut[to - 1]))
        --to;
    return cut.mid(from, to - from) + QStringLiteral("\u2026");
}

Badge of(const IndexedSession& session, const QDateTime& now) {
    Badge badge;
    badge.harness = session.harness;
    badge.shortTitle = shortTitle(session.title);
    badge.title = session.title;
    badge.facts = CommandBarView::facts(session, now);
    if (session.summary && *session.summary != session.title)
        badge.summary = *session.summary;
    badge.accessibleName = session.title + QStringLiteral(", ") + badge.facts;
    return badge;
}

} // namespace ChatBadge

/*
 * Strips light Markdown from a turn's text and cuts a one-line excerpt from it. passage() runs
 * plain() first, so matching and cutting see the text without link targets or marks.
 */
#include "index/SessionText.h"

#include "index/Graphemes.h"

#include <QRegularExpression>

namespace SessionText {

QString plain(const QString& text) {
    static const QRegularExpression link(R"(\[([^\]]+)\]\([^)]*\))");
    static const QRegularExpression marks("[`*]+");
    static const QRegularExpression escapes(R"(\\([_*#\[\]]))");
    QString out = text;
    out.replace(link, "\\1");
    out.replace(marks, QString());
    out.replace(escapes, "\\1");
    return out;
}

QString passage(const QString& text, const QStringList& words, qsizetype length) {
    length = std::max<qsizetype>(length, 1);
    static const QRegularExpression breaks("\r\n|[\n\r\v\f\u0085\u2028\u2029]");
    QStringList pieces = plain(text).split(breaks, Qt::SkipEmptyParts);
    const QString flat = pieces.join(' ');
    const QString lower = flat.toLower();
    qsizetype anchor = -1;
    for (const QString& word : words) {
        if (word.isEmpty())
            continue;
        // The words are compared as they stand, so they must already be lower-case.
        const qsizetype at = lower.indexOf(word);
        if (at >= 0 && (anchor < 0 || at < anchor))
            anchor = at;
    }
    const qsizetype total = Graphemes::count(flat);
    if (anchor < 0 || total <= length) {
        if (total > length)
            return Graphemes::left(flat, length - 1) + QChar(0x2026);
        return flat;
    }
    // Lower-casing can change the number of code units, so the match is carried over to flat as a
    // count of characters. With length 180, a match after 100 characters starts the cut at 40; one
    // after 60 starts it at 0, without a leading ellipsis.
    const qsizetype t = Graphemes::countBefore(lower, anchor);
    const qsizetype lead = t - length / 3;
    const qsizetype start = lead >= 1 ? lead : 0;
    QString out;
    if (lead >= 1)
        out += QChar(0x2026);
    out += Graphemes::mid(flat, start, length);
    if (start + length < total)
        out += QChar(0x2026);
    return out;
}

} // namespace SessionText

/*
 * Counts and cuts UTF-16 text by grapheme clusters. Plain text is handled by arithmetic on code
 * units, and the rest is walked with Qt's boundary finder; both ways must give the same result.
 */
#include "index/Graphemes.h"

#include <QTextBoundaryFinder>

namespace Graphemes {

namespace {

// Text made only of code points below the combining marks, without surrogates or carriage
// returns (CR LF is one character), has one character per UTF-16 unit.
bool simple(QStringView text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // Surrogates lie above 0x300 too, so this one comparison also rejects them.
        if (u >= 0x300 || u == '\r')
            return false;
    }
    return true;
}

// UTF-16 offset after the first `n` characters, or the text's length.
qsizetype offsetAfter(QStringView text, qsizetype n) {
    if (n <= 0)
        return 0;
    if (simple(text))
        return std::min(n, text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype seen = 0;
    qsizetype position = 0;
    // The finder starts at 0, so each boundary is the end of a character, and the n-th one is the
    // cut.
    while ((position = finder.toNextBoundary()) != -1) {
        if (++seen == n)
            return position;
    }
    return text.size();
}

} // namespace

qsizetype count(QStringView text) {
    if (simple(text))
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString left(const QString& text, qsizetype n) {
    const qsizetype end = offsetAfter(text, n);
    // A text that is short enough is returned as it is, without building a new string.
    return end >= text.size() ? text : text.left(end);
}

QString mid(const QString& text, qsizetype start, qsizetype n) {
    const qsizetype from = offsetAfter(text, start);
    QStringView rest = QStringView(text).mid(from);
    // The second count starts at `from`: for "abcdef", start 2 and n 3, the rest is "cdef" and the
    // result "cde".
    return rest.left(offsetAfter(rest, n)).toString();
}

qsizetype countBefore(QStringView text, qsizetype offset) {
    return count(text.left(offset));
}

// The views point into the caller's text, which must outlive them.
std::vector<QStringView> split(QStringView text) {
    std::vector<QStringView> out;
    if (simple(text)) {
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            out.push_back(text.mid(i, 1));
        return out;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.data(), text.size());
    qsizetype from = 0;
    qsizetype position = 0;
    while ((position = finder.toNextBoundary()) != -1) {
        if (position > from)
            out.push_back(text.mid(from, position - from));
        from = position;
    }
    return out;
}

bool isLetterOrNumber(QStringView character) {
    if (character.isEmpty())
        return false;
    // A valid surrogate pair is joined into its code point; marks after the first code point don't
    // count, so "e" with a combining accent is judged as "e".
    char32_t first = character.front().unicode();
    if (character.size() > 1 && character[0].isHighSurrogate() && character[1].isLowSurrogate())
        first = QChar::surrogateToUcs4(character[0], character[1]);
    return QChar::isLetterOrNumber(first);
}

} // namespace Graphemes

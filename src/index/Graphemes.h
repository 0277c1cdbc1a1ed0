#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// Counting and cutting text by user-perceived characters (grapheme clusters), so that no cut
// splits a surrogate pair, a combining sequence or an emoji. Every length limit of the index
// and its text helpers goes through here.
namespace Graphemes {

// The number of user-perceived characters.
qsizetype count(QStringView text);

// The first `n` characters (the whole text when it is shorter).
QString left(const QString& text, qsizetype n);

// Up to `n` characters starting after the first `start` characters.
QString mid(const QString& text, qsizetype start, qsizetype n);

// The number of characters before a UTF-16 offset that falls on a character boundary.
qsizetype countBefore(QStringView text, qsizetype offset);

// The characters of the text, each a view into it.
std::vector<QStringView> split(QStringView text);

// Whether the character (a grapheme) counts as a letter or a number: its first code point.
bool isLetterOrNumber(QStringView character);

} // namespace Graphemes

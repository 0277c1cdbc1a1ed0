#pragma once

#include <QString>
#include <QStringList>

// Turn texts reduced to plain text, and one-line passages around a searched word.
namespace SessionText {

QString plain(const QString& text);
// At most `length` characters of the flattened text (plus an ellipsis at each cut end), with the
// first occurrence of any of the lower-case words about a third of the way in.
QString passage(const QString& text, const QStringList& words, qsizetype length = 180);

} // namespace SessionText

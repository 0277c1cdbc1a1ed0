#pragma once

#include <QString>

// A title as a short name for a folder or a file: lower case, its runs of letters and digits
// joined by "-", the first `words` runs cut to `characters`; `fallback` when nothing is left.
QString titleSlug(const QString& title, qsizetype words, qsizetype characters,
                  const QString& fallback);

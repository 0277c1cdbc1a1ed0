#include "share/TitleSlug.h"

#include "index/Graphemes.h"

#include <QStringList>

QString titleSlug(const QString& title, qsizetype words, qsizetype characters,
                  const QString& fallback) {
    QStringList runs;
    QString run;
    const QString lowered = title.toLower(); // the views below point into it
    for (QStringView character : Graphemes::split(lowered)) {
        if (Graphemes::isLetterOrNumber(character)) {
            run += character;
        } else if (!run.isEmpty()) {
            runs << run;
            run.clear();
        }
    }
    if (!run.isEmpty())
        runs << run;
    const QString slug = Graphemes::left(runs.mid(0, words).join(QLatin1Char('-')), characters);
    return slug.isEmpty() ? fallback : slug;
}

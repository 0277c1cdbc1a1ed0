#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// xdotool run to its end; what it printed, trimmed.
inline QString xdotool(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), arguments);
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A window of exactly this title is shown on the display.
inline bool windowShown(const QString& title) {
    return !xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')})
                .isEmpty();
}

#pragma once

#include "support/Wait.h"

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

// Opens the running app's command bar with its shortcut. A press before the app has grabbed the
// key is lost, so it presses again only while the bar stays hidden: a slow start may still be
// working through earlier presses.
inline bool showCommandBar() {
    using namespace std::chrono_literals;
    const auto shown = [] {
        return windowShown(QStringLiteral("Corvane Search"));
    };
    return waitUntil(
        [&] {
            if (shown())
                return true;
            xdotool({QStringLiteral("key"), QStringLiteral("shift+super+k")});
            return waitUntil(shown, 3s);
        },
        45s);
}

#pragma once

#include <QByteArray>
#include <QStringList>

// What the built app printed and how it ended; status -1 when it crashed or outran the wait.
struct AppEnded {
    int status = -1;
    QByteArray output;
};

// Runs the built app with these arguments to its end (a minute at most), stdout and stderr merged.
AppEnded runApp(const QStringList& arguments);

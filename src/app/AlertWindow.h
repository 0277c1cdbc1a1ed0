#pragma once

#include <QString>
#include <QStringList>

// A modal alert window; returns the index of the button pressed, -1 when it was closed.
namespace AlertWindow {

int run(const QString& message, const QString& informative,
        const QStringList& buttons = {QStringLiteral("OK")});

// The app is quitting: every open alert answers as closed (its cancel button), and so does
// every later one, at once.
void endAll();

} // namespace AlertWindow

#pragma once

#include <QString>

// A failure's closing "Try Refresh." made into the step the editor's window offers: the window
// has no Refresh, so it names the button on screen that tries again.
struct RetryStep {
    static QString named(const QString& text, const QString& button);
};

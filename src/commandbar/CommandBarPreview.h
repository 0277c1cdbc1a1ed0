#pragma once

#include "search/SearchSetupPreview.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The command-line mode that shows the real command bar alone, drives it with scripted input and
// can write pictures of it: --command-bar-preview [--snapshot <png>] [--delay <s>]
// [--query <text>] [--link <url>] [--keys <tokens>] [--burst <n>] [--light] [--dark].
namespace CommandBarPreview {

inline const QString argument = QStringLiteral("--command-bar-preview");

struct Options {
    std::optional<QString> snapshot;
    double delay = 2.5;
    std::optional<QString> query;
    std::optional<QString> link;
    QStringList keys;
    int burst = 1;
    bool light = false;
    bool dark = false;
};

// The argument after the first occurrence of the option; none when it is missing or last.
using SearchSetupPreview::value;
Options parse(const QStringList& arguments);

// One step of the key script, `at` seconds after the script starts.
struct Step {
    double at = 0;
    QString token;
    bool operator==(const Step&) const = default;
};
// Presses start 0.4 s in and follow 0.25 s apart; "wait:<s>" tokens add their seconds (0.25
// when unreadable) and press nothing. Besides keys, a token may be "type:<text>", "reopen" (hide
// and show the bar) or "hover" (the pointer rests on the chat badge: its card shows at once).
std::vector<Step> script(const QStringList& tokens);

// Where picture i of a burst goes: every ".png" of the path becomes "-<i, two digits>.png".
QString burstPath(const QString& path, int index);

// The mode: runs until the picture is written (status 0), there is no screen for the backdrop
// (status 1), or, without --snapshot, until the person quits.
int run(int argc, char** argv);

} // namespace CommandBarPreview

/*
 * Holds the usage text and checks a command line against it, without acting on any switch.
 * problem() walks the words from left to right and tries each as a mode, a plain switch, a switch
 * with a value, a toolkit option and a link, in that order. The first kind that fits decides
 * whether the walk ends, moves on by one word or also steps over a value. The first misfit ends it
 * with a sentence for the user.
 */
#include "app/LaunchSwitches.h"

#include "cli/LaunchOptions.h"
#include "cli/SignInPreset.h"
#include "onboarding/Onboarding.h"
#include "search/CorvaneSearchFlag.h"
#include "search/SearchSetupPreview.h"
#include "share/SessionShareCommand.h"
#include "ui/SoftwareRasterizer.h"

namespace LaunchSwitches {

const char* const synopsis =
    "Usage: corvane [--cli PATH] [--background] [--onboarding] [--corvane-search on|off]\n"
    "       corvane --quit | --unregister | --read-policy | --help | --version\n";

// The help lists less than problem() accepts: --managed-bootstrap and --session-tool-server, for
// instance, pass the check but are not shown.
const char* const description =
    "\n"
    "Shows the day's AI spend, budget and usage of Pelm's model gateway in the status bar and\n"
    "keeps the coding agents on this computer connected to it. Without a mode it starts the\n"
    "app (or brings a running copy forward).\n"
    "\n"
    "  --cli PATH            use this pelm command-line tool instead of looking for one\n"
    "  --background          start without opening the panel (as at login)\n"
    "  --onboarding          walk through the first launch's set-up again\n"
    "  --corvane-search on|off\n"
    "                        turn the search feature on or off for this run\n"
    "  --quit                quit the running copy (fails when none is reached)\n"
    "  --unregister          stop opening at login, then quit the running copy\n"
    "  --read-policy         print the managed policy as the app reads it\n"
    "  --help                print this help\n"
    "  --version             print the version\n";

namespace {

// A switch's check of the word after it: none when it fits, else what the switch wants.
using ValueCheck = std::optional<QString> (*)(const QString&);

// An empty word is refused too, and problem() relies on that: it passes one when the switch ends
// the line.
std::optional<QString> anyValue(const QString& value) {
    if (value.isEmpty() || value.startsWith('-'))
        return QStringLiteral("a value");
    return std::nullopt;
}

// A leading dash means the path was left out: in `--cli --quit` the second word is not taken as a
// file. A relative path that begins with a dash has to be written as `./-name`.
std::optional<QString> path(const QString& value) {
    if (value.isEmpty() || value.startsWith('-'))
        return QStringLiteral("the path of a pelm executable");
    return std::nullopt;
}

// The comparison is exact, so "On" is refused.
std::optional<QString> onOrOff(const QString& value) {
    if (value != QLatin1String("on") && value != QLatin1String("off"))
        return QStringLiteral("on or off");
    return std::nullopt;
}

bool isPlain(const QString& word) {
    static const QStringList plain = {
        LaunchOptions::backgroundArgument,     Onboarding::launchArgument,
        SignInPreset::managedArgument,         SignInPreset::visibleArgument,
        SoftwareRasterizer::probeArgument,     QStringLiteral("--quit"),
        QStringLiteral("--unregister"),        QStringLiteral("--read-policy"),
        QStringLiteral("--managed-bootstrap"), QStringLiteral("--session-tool-server"),
    };
    return plain.contains(word);
}

// The check of a switch that takes a value; none for any other word.
ValueCheck valueCheck(const QString& word) {
    // The check itself is returned, not its result, so the caller can tell a word that takes no
    // value from one whose value fits.
    if (word == LaunchOptions::cliArgument)
        return path;
    if (word == CorvaneSearchFlag::argument)
        return onOrOff;
    if (word == SignInPreset::emailArgument || word == SignInPreset::methodArgument)
        return anyValue;
    return nullptr;
}

// Modes whose later words are their own: each tool says itself what it misses (the share tool,
// for scripts, only by its status).
bool isMode(const QString& word) {
    static const QStringList modes = {
        QStringLiteral("--session-tool"), QLatin1String(SessionShareCommand::argument),
        QStringLiteral("--command-bar-preview"), SearchSetupPreview::argument,
        QStringLiteral("--onboarding-preview")};
    return modes.contains(word);
}

// What Qt's own start-up reads (a session manager restarts a program with -session, say), with
// one dash or two.
bool isToolkit(const QString& word, bool* takesValue) {
    // Names are listed without dashes, since the dashes are stripped before the lookup.
    static const QStringList withValue = {
        QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
        QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
        QStringLiteral("qwindowtitle"),    QStringLiteral("title"),
        QStringLiteral("qwindowicon"),     QStringLiteral("icon"),
        QStringLiteral("session"),         QStringLiteral("display")};
    QString name = word;
    // `--platform` loses one dash here and the other below, so it ends as `platform`, just as
    // `-platform` does.
    if (name.startsWith(QLatin1String("--")))
        name.remove(0, 1);
    // Returns without writing *takesValue, so the caller has to initialise it.
    if (!name.startsWith('-'))
        return false;
    name.remove(0, 1);
    *takesValue = withValue.contains(name);
    // The debugger option carries its value in the same word after the equals sign, so it matches
    // by prefix and no following word is skipped.
    return *takesValue || name == QLatin1String("reverse") ||
           name.startsWith(QLatin1String("qmljsdebugger="));
}

} // namespace

std::optional<QString> problem(const QStringList& arguments) {
    // Index 0 is the program path; a list with nothing after it has no problem.
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const QString& word = arguments[at];
        const bool last = at + 1 == arguments.size();
        // Words before the mode have already been checked, so an unknown switch ahead of
        // `--session-tool` is still reported, while those after it are not looked at.
        if (isMode(word))
            return std::nullopt;
        if (isPlain(word))
            continue;
        if (const ValueCheck check = valueCheck(word)) {
            const auto wanted = check(last ? QString() : arguments[at + 1]);
            if (wanted)
                return word + QStringLiteral(" needs ") + *wanted + QStringLiteral(" after it.");
            // Steps over the value, and the loop's own increment then reaches the next word. For
            // `corvane --cli /opt/pelm --quit`, at goes from 1 to 2 here and to 3 in the loop,
            // where --quit is checked.
            ++at;
            continue;
        }
        bool flag = false;
        if (isToolkit(word, &flag)) {
            // Only the presence of a value is checked, not its form, so a geometry such as `-0-0`
            // passes.
            if (flag && last)
                return word + QStringLiteral(" needs a value after it.");
            at += flag ? 1 : 0;
            continue;
        }
        // Only the prefix is checked, in lower case; the rest of the link is not judged here.
        if (word.startsWith(QLatin1String("corvane:")))
            continue;
        if (word.startsWith('-'))
            return QStringLiteral("Unknown switch ") + word + QStringLiteral(".");
        return QStringLiteral("Unexpected argument ") + word +
               QStringLiteral(" (only corvane: links go without a switch).");
    }
    return std::nullopt;
}

} // namespace LaunchSwitches

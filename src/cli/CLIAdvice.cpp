/*
 * Turns the outcome of a CLI search into display text, and keeps a retry button visibly busy for a
 * minimum time. folders shortens CLILocator's fallback directories for reading; missing joins the
 * folders it is handed into a sentence, and outdated words the version problem. The results are
 * for display, since paths in them may carry invisible characters.
 */
#include "cli/CLIAdvice.h"

#include "cli/CLILocator.h"
#include "platform/Scheduler.h"
#include "platform/SchedulerSleep.h"

namespace {

// A path kept on one line: no break after its slashes, where text may otherwise wrap.
QString unbroken(QString path) {
    // U+2060 is the zero-width word joiner. It becomes part of the string, so the result can be
    // shown but no longer opened as a path.
    return path.replace(QStringLiteral("/"), QStringLiteral("/\u2060"));
}

QString site(const QString& website) {
    return website.isEmpty() ? QStringLiteral("the Pelm website") : website;
}

} // namespace

QCoro::Task<void> CLIAdvice::lookBusySince(const Clock& clock, Scheduler& scheduler,
                                           SteadyTime started) {
    // The cast drops fractions of a millisecond, so the wait rounds up: 599.9 ms shown counts as
    // 599 and leaves 1 ms to sleep. At 600 or more there is no suspension at all.
    const auto shown =
        std::chrono::duration_cast<std::chrono::milliseconds>(clock.monotonic() - started);
    if (shown < lookBusy) {
        auto pause = scheduler.sleep(lookBusy - shown);
        co_await std::move(pause);
    }
}

QStringList CLIAdvice::folders(const QString& home) {
    QStringList folders;
    for (QString folder : CLILocator::fallbackDirectories(home)) {
        // The added slash keeps a home of /home/al from matching /home/alice/bin. Cutting at
        // home.size() leaves the slash in place, giving ~/.local/bin.
        if (folder.startsWith(home + QLatin1Char('/')))
            folder = QStringLiteral("~") + folder.mid(home.size());
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

CLIAdvice::Words CLIAdvice::missing(const Search& search, const QString& retry) {
    QStringList folders;
    for (const QString& folder : search.folders)
        folders.append(unbroken(folder));
    // takeLast also shortens the list, so it must run before places is built. Two folders read "on
    // your PATH, in A and in B", one reads "on your PATH and in A", and none leaves just the PATH.
    const QString last = folders.isEmpty() ? QString() : folders.takeLast();
    const QString places =
        QStringLiteral("on your PATH") +
        (folders.isEmpty() ? QString()
                           : QStringLiteral(", in ") + folders.join(QStringLiteral(", "))) +
        (last.isEmpty() ? QString() : QStringLiteral(" and in ") + last);
    Words w;
    if (search.override) {
        w.problem = QStringLiteral("Corvane can't run the Pelm CLI at ") +
                    unbroken(*search.override) + QStringLiteral(".");
        w.help = QStringLiteral("Check the path given with --cli, then press ") + retry +
                 QStringLiteral(". Without --cli, Corvane looks for pelm ") + places +
                 QStringLiteral(".");
        return w;
    }
    w.problem = QStringLiteral("Corvane needs the Pelm CLI, and it isn't installed.");
    w.help = QStringLiteral("Install it from ") + site(search.website) +
             QStringLiteral(", then press ") + retry + QStringLiteral(". Corvane looks for pelm ") +
             places + QStringLiteral(". To use one elsewhere, start Corvane with:");
    w.command = QStringLiteral("corvane --cli /path/to/pelm");
    return w;
}

CLIAdvice::Words CLIAdvice::outdated(const QString& path, const QString& website,
                                     const QString& retry) {
    Words w;
    w.problem = QStringLiteral("The Pelm CLI at ") + unbroken(path) +
                QStringLiteral(" is too old for Corvane, and this build can't update it.");
    w.help = QStringLiteral("Update it from ") + site(website) +
             QStringLiteral(", or run `pelm update` in a terminal, then press ") + retry +
             QStringLiteral(".");
    return w;
}

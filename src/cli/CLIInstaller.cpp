/*
 * Builds the shell command, its arguments and its environment for running the install script, and
 * condenses a failed run into one message. The digest check happens inside the shell command
 * itself, so the command string and the pinned digest have to agree on how the bytes are hashed.
 * Running the process is left to the caller.
 */
#include "cli/CLIInstaller.h"

#include "cli/CLILocator.h"
#include "cli/CLIOutput.h"
#include "cli/CreatedKey.h"
#include "cli/TerminalCommand.h"
#include "platform/TextTrim.h"

#include <QRegularExpression>

namespace {

QString firstLine(const QString& message) {
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        const QString trimmed = trimmedOfSpacesAndTabs(line);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

bool wellFormed(const QString& digest) {
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(digest.toLower()).hasMatch();
}

} // namespace

const QString& CLIInstaller::installerURL() {
    static const QString url = QStringLiteral(CORVANE_INSTALLER_URL);
    return url;
}

const QString& CLIInstaller::installerDigest() {
    static const QString digest = QStringLiteral(CORVANE_INSTALLER_SHA256).toLower();
    return digest;
}

bool CLIInstaller::pinned() {
    return wellFormed(installerDigest());
}

QString CLIInstaller::command() {
    return command(installerURL(), installerDigest());
}

// The substitution strips trailing newlines and printf puts one back, so the pinned digest must be
// that of a script ending in exactly one newline. Curl's -f turns an HTTP error into a failure,
// which stops the && chain before sh. The %% expansion cuts off what sha256sum prints after the
// hash.
QString CLIInstaller::command(const QString& url, const QString& sha256) {
    // sha256sum prints lower case and the shell compares text, so an upper-case digest would never
    // match.
    const QString digest = sha256.toLower();
    if (!wellFormed(digest))
        return QStringLiteral("printf '%s\\n' ") + TerminalCommand::quoted(unpinnedMessage) +
               QStringLiteral(" >&2; exit 1");
    // The digest is taken of exactly the bytes that are then fed to sh.
    return QStringLiteral("installer=\"$(curl -fsSL ") + TerminalCommand::quoted(url) +
           QStringLiteral(")\" && digest=\"$(printf '%s\\n' \"$installer\" | sha256sum)\" && "
                          "if [ \"${digest%% *}\" != ") +
           digest + QStringLiteral(" ]; then printf '%s\\n' ") +
           TerminalCommand::quoted(mismatchMessage) +
           QStringLiteral(
               " >&2; exit 1; fi && printf '%s\\n' \"$installer\" | sh -s -- --no-skills");
}

QStringList CLIInstaller::arguments(const QString& command) {
    return {QStringLiteral("-c"), command};
}

Environment CLIInstaller::environment(const Environment& base, const QString& home) {
    Environment result = base;
    auto path = base.find(QStringLiteral("PATH"));
    // No shell probe is at hand, so the base PATH is extended with the fallback and system
    // directories, where curl and sha256sum are usually found.
    result[QStringLiteral("PATH")] = CLILocator::mergedPath(
        std::nullopt, home,
        path != base.end() ? std::optional<QString>(path->second) : std::nullopt);
    if (!base.count(QStringLiteral("HOME")))
        result[QStringLiteral("HOME")] = home;
    result[QStringLiteral("NO_COLOR")] = QStringLiteral("1");
    result.erase(CreatedKey::environmentVariable);
    return result;
}

QString CLIInstaller::failureMessage(int status, const QString& output) {
    const CLIOutput parsed(output);
    if (auto diagnostic = parsed.diagnostic())
        return *diagnostic;
    // Scans from the end, as the latest error that isn't a wrapper tells the most; an earlier one
    // is not tried even if that one is blank.
    for (auto message = parsed.errors.crbegin(); message != parsed.errors.crend(); ++message) {
        if (CLIOutput::isWrapper(*message))
            continue;
        const QString line = firstLine(*message);
        if (!line.isEmpty())
            return line;
        break;
    }
    if (!parsed.errors.isEmpty()) {
        const QString line = firstLine(parsed.errors.last());
        if (!line.isEmpty())
            return line;
    }
    if (!parsed.text.isEmpty()) {
        // The last two lines are joined, so a, b, c gives "b c"; qMax covers a single line.
        const QString joined =
            parsed.text.mid(qMax<qsizetype>(0, parsed.text.size() - 2)).join(QLatin1Char(' '));
        if (!joined.isEmpty())
            return joined;
    }
    return QStringLiteral("The installer stopped (exit %1).").arg(status);
}

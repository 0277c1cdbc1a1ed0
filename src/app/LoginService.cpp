/*
 * Turns launch at login on and off by writing a systemd user unit and driving systemctl --user.
 * enable and disable take a policy snapshot first and hold their later steps to that same
 * snapshot, so a policy change midway ends them with an exception. The unit file's content decides
 * whether it may be replaced or removed, and systemctl's answer decides whether the job counts as
 * on. Nothing is remembered here between calls; the file and systemd hold the state.
 */
#include "app/LoginService.h"

#include "app/LoginError.h"
#include "platform/ChildProcess.h"
#include "platform/ExecLine.h"
#include "policy/PolicyAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <sys/stat.h>

namespace LoginService {

namespace {

using Operation = PolicyAccess::Operation;

const QString foreignOnEnable =
    QStringLiteral("An unmanaged login entry has this name. It was not changed.");
const QString foreignOnDisable =
    QStringLiteral("An unmanaged login entry has this name. It was preserved; contact IT.");

// Runs systemctl; a required command that fails throws its trimmed error output.
int run(Command command, bool required, const LoginSetup& setup) {
    const auto result =
        ChildProcess::capture(setup.systemctl, arguments(command, setup), std::chrono::seconds(30));
    // A systemctl that cannot be started reads as "not on" for the query, but is an error for a
    // changing command.
    if (!result.launched) {
        if (command == Command::print)
            return -1;
        throw LoginError(result.launchError);
    }
    const int status = result.status();
    if (required && status != 0) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(result.stderrBytes);
        if (decoder.hasError())
            throw LoginError(QStringLiteral("Cannot change this app's login setting."));
        throw LoginError(text.trimmed());
    }
    return status;
}

// Asks whether the unit is enabled for login, not whether it runs now. A non-zero exit and the -1
// of a failed launch both read as off.
bool loaded(const LoginSetup& setup) {
    return run(Command::print, false, setup) == 0;
}

// lstat does not follow links, so a symlink whose target is missing still counts, where
// QFileInfo::exists would say no.
bool somethingAt(const QString& path) {
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

} // namespace

QStringList arguments(Command command, const LoginSetup& setup) {
    const QString unit = setup.unitName();
    switch (command) {
    case Command::print:
        return {QStringLiteral("--user"), QStringLiteral("is-enabled"), unit};
    // unmask only lifts a mask, which would make a later enable fail; it does not turn the unit
    // on.
    case Command::enable:
        return {QStringLiteral("--user"), QStringLiteral("unmask"), unit};
    case Command::bootstrap:
        return {QStringLiteral("--user"), QStringLiteral("enable"), unit};
    case Command::disable:
        return {QStringLiteral("--user"), QStringLiteral("disable"), unit};
    // --now also stops the running unit; plain disable only keeps it from starting at the next
    // login.
    case Command::bootout:
        return {QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"), unit};
    }
    return {};
}

// ownedFile looks for the label, marker and ExecStart written here, so a change to one of them
// must be made there too. systemd ignores keys that start with X-.
QByteArray unitText(const LoginSetup& setup) {
    return QStringLiteral("[Unit]\n"
                          "Description=Pelm Corvane\n"
                          "X-PelmCorvaneLabel=%1\n"
                          "\n"
                          "[Service]\n"
                          "Type=exec\n"
                          "ExecStart=%2\n"
                          "X-PelmCorvaneManaged=true\n"
                          "\n"
                          "[Install]\n"
                          "WantedBy=default.target\n")
        .arg(LoginSetup::identifier, ExecLine::systemdExec({setup.executable}))
        .toUtf8();
}

// A missing or unreadable file is not owned, nor is a unit that starts another executable path.
// When a key is repeated in its section, the last value counts.
bool ownedFile(const LoginSetup& setup) {
    QFile file(setup.unitFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString section;
    QString label, exec;
    bool marker = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            section = line;
            continue;
        }
        // Splits at the first "=" only: "ExecStart=/opt/app --x=1" gives the value "/opt/app
        // --x=1".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (section == QLatin1String("[Unit]") && key == QLatin1String("X-PelmCorvaneLabel"))
            label = value;
        else if (section == QLatin1String("[Service]") && key == QLatin1String("ExecStart"))
            exec = value;
        else if (section == QLatin1String("[Service]") &&
                 key == QLatin1String("X-PelmCorvaneManaged"))
            marker = value == QLatin1String("true");
    }
    return label == LoginSetup::identifier && marker &&
           exec == ExecLine::systemdExec({setup.executable});
}

bool enabled(const LoginSetup& setup) {
    return ownedFile(setup) && loaded(setup);
}

void enable(const std::optional<PolicySnapshot>& expectedPolicy, const LoginSetup& setup) {
    const PolicySnapshot snapshot = PolicyAccess::require(Operation::login(true), expectedPolicy);
    const auto requireOn = [&] {
        PolicyAccess::require(Operation::login(true), snapshot);
    };
    if (QFileInfo::exists(setup.unitFile) && !ownedFile(setup))
        throw LoginError(foreignOnEnable);
    if (enabled(setup))
        return;
    requireOn();
    // Past the check above the unit is either absent or this copy's own. Remembering which lets
    // the rollback delete only a file that this call created.
    const bool ownedBefore = ownedFile(setup);
    LoginSetup::writeFile(setup.unitFile, unitText(setup));
    try {
        requireOn();
        run(Command::enable, true, setup);
        requireOn();
        // Links left from an earlier enable can already make the unit count as on after unmask;
        // otherwise it still has to be enabled.
        if (!loaded(setup)) {
            requireOn();
            run(Command::bootstrap, true, setup);
        }
        requireOn();
    } catch (const PolicyDenied&) {
        throw;
    } catch (...) {
        if (!ownedBefore)
            QFile::remove(setup.unitFile);
        throw;
    }
}

void disable(bool stopJob, const std::optional<PolicySnapshot>& expectedPolicy,
             const LoginSetup& setup) {
    const PolicySnapshot snapshot = PolicyAccess::require(Operation::login(false), expectedPolicy);
    const auto requireOff = [&] {
        PolicyAccess::require(Operation::login(false), snapshot);
    };
    if (ownedFile(setup)) {
        const bool wasLoaded = loaded(setup);
        // systemctl finds the unit's links through its file, so the job goes off first.
        if (wasLoaded) {
            requireOff();
            // A failure throws here and leaves the file in place, so a later call still recognises
            // the unit and can try again.
            run(stopJob ? Command::bootout : Command::disable, true, setup);
        }
        requireOff();
        LoginSetup::removeFile(setup.unitFile);
        requireOff();
        return;
    }
    // With no unit of this copy there is nothing to turn off. Only under a ready managed policy is
    // something else at that path reported as an error.
    if (snapshot.state != PolicySnapshot::State::managedReady)
        return;
    if (somethingAt(setup.unitFile))
        throw LoginError(foreignOnDisable);
}

} // namespace LoginService

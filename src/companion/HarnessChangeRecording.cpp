/*
 * Fingerprints the agents' launch files, records a settings change against fingerprints taken
 * earlier, and checks a changed connection against the CLI's own list. The `Fingerprints` that
 * `launchFiles` returns have the type `settingsChanged` takes as `before`. File work is handed to
 * `Blocking::run`.
 */
#include "cli/CLIError.h"
#include "cli/ClaudeDesktop.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/HarnessActions.h"
#include "platform/Blocking.h"
#include "sessions/LaunchFiles.h"

#include <QPointer>

QCoro::Task<HarnessActions::Fingerprints> HarnessActions::launchFiles(QStringList harnesses) {
    auto environment = services_.harnessEnvironment();
    const Environment env = co_await environment;
    const QString home = services_.home;
    // Hashing reads the agents' files: never on the main thread.
    auto hashing = Blocking::run(
        [harnesses, env, home] { return LaunchFiles::fingerprints(harnesses, env, home); });
    co_return co_await hashing;
}

QCoro::Task<void> HarnessActions::settingsChanged(QStringList harnesses, SettingsChange change,
                                                  QDateTime started, Fingerprints before) {
    QPointer<HarnessActions> self(this);
    auto environment = services_.harnessEnvironment();
    const Environment env = co_await environment;
    // The object may be destroyed while the environment is awaited; the change then goes
    // unrecorded.
    if (!self)
        co_return;
    std::map<QString, SettingsChange> changes;
    for (const QString& id : harnesses)
        changes.emplace(id, change);
    // Copied into locals so that the job on the other thread never reaches back into this object.
    const QString home = services_.home;
    const QString directory = services_.ledgerDirectory;
    auto recording = Blocking::run([changes, started, env, before, home, directory] {
        SettingsChanges::record(changes, started, env, before, home, directory);
        return true;
    });
    co_await recording;
    // Checked again because the recording was another wait. The scan starts only once the record
    // is written.
    if (self && services_.scanSessions)
        services_.scanSessions();
}

QCoro::Task<void> HarnessActions::confirmConnection(QString harness, bool connected) {
    QPointer<HarnessActions> self(this);
    auto reading = step(Command::configureList, 55);
    const QByteArray output = co_await reading;
    auto rows = Wire::decode<std::vector<Harness>>(output.toStdString());
    // Throws instead of returning, because a normal return means that the change was confirmed.
    if (!self)
        throw CLIError::cancelled();
    rows = ClaudeDesktop::inject(std::move(rows), services_.desktopEnvironment
                                                      ? services_.desktopEnvironment()
                                                      : std::nullopt);
    // Published before the check below, so the state holds what the CLI reported even when the
    // confirmation fails.
    setHarnesses(rows);
    if (connected && services_.prefetchModels)
        services_.prefetchModels();
    for (const Harness& row : state_.harnesses)
        if (row.harness == harness) {
            // A row in the wrong state and a harness without a row both end in the error below.
            if (row.connected == connected)
                co_return;
            break;
        }
    throw CLIError::failed(
        1, QStringLiteral("The CLI did not confirm the change. Refresh and try again."));
}

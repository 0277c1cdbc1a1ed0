/*
 * Builds the state directory's path from environment values and the given home, as text alone.
 */
#include "cli/AppFiles.h"

#include "platform/ChildProcess.h"

#include <QDir>

QString AppFiles::directory(const QString& home, const Environment& environment) {
    const QString state = EnvironmentValue::of(environment, "PELM_CORVANE_STATE_DIR");
    // The override is the whole path, with no subfolder added. Cleaning turns "/tmp/a/../b/" into
    // "/tmp/b" without resolving links.
    if (state.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(state);
    const QString data = EnvironmentValue::of(environment, "XDG_DATA_HOME");
    const QString base =
        data.startsWith(QLatin1Char('/')) ? data : home + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Pelm/Corvane/App"));
}

QString AppFiles::directory(const QString& home) {
    return directory(home, ChildProcess::currentEnvironment());
}

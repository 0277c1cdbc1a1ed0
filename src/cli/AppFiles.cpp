#include "cli/AppFiles.h"

#include "platform/ChildProcess.h"

#include <QDir>

QString AppFiles::directory(const QString& home, const std::map<QString, QString>& environment) {
    auto state = environment.find(QStringLiteral("PELM_CORVANE_STATE_DIR"));
    if (state != environment.end() && state->second.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(state->second);
    auto data = environment.find(QStringLiteral("XDG_DATA_HOME"));
    const QString base = data != environment.end() && data->second.startsWith(QLatin1Char('/'))
                             ? data->second
                             : home + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/Pelm/Corvane/App"));
}

QString AppFiles::directory(const QString& home) {
    return directory(home, ChildProcess::currentEnvironment());
}

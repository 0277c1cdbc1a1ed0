/*
 * Reads one small JSON file per harness from the signals folder and merges the usable times into
 * the loaded ledger. forScan() drives it: load() gives the starting state, readSignal() parses
 * each file, and includeRestart() adds the time. A missing or malformed file skips that harness
 * and leaves the others unaffected.
 */
#include "sessions/RestartSignals.h"

#include "platform/Json.h"
#include "platform/RegularFile.h"
#include "sessions/RestartCheck.h"
#include "sessions/SettingsChanges.h"

#include <QFile>
#include <QTimeZone>
#include <cmath>

namespace SettingsChanges {

namespace {

std::optional<Signal> readSignal(const QString& path) {
    const auto bytes = RegularFile::read(path);
    if (!bytes)
        return std::nullopt;
    try {
        const Json root = Json::parse(std::string_view(bytes->constData(), bytes->size()));
        const Json* version = root.find("version");
        const Json* at = root.find("restart_required_at");
        // Types are checked before conversion, so a version written as a string means no signal.
        if (!version || !version->isInteger() || !at || !at->isNumber())
            return std::nullopt;
        return Signal{version->toInteger(), at->toDouble()};
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

} // namespace

const QStringList& signalHarnesses() {
    static const QStringList ids{"claude-code", "codex", "opencode", "pi", "hermes"};
    return ids;
}

QString signalsDirectory(const Environment& environment, const QString& home) {
    QString config = EnvironmentValue::of(environment, QStringLiteral("XDG_CONFIG_HOME"));
    // An unset and an empty variable are treated alike.
    if (config.isEmpty())
        config = home + QStringLiteral("/.config");
    return config + QStringLiteral("/pelm/restart-required");
}

State forScan(const QString& signalFolder, const QString& directory, const QDateTime& now) {
    State state = load(directory);
    // Signal times are in seconds, with fractions kept: 1500 ms becomes 1.5.
    const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    for (const QString& id : signalHarnesses()) {
        const auto signal =
            readSignal(signalFolder + QLatin1Char('/') + id + QStringLiteral(".json"));
        // Takes version 1 with a time above zero and not after now. The negated comparison also
        // drops NaN, and a future time is left for a later scan.
        if (!signal || signal->version != 1 || !(signal->restartRequiredAt > 0) ||
            signal->restartRequiredAt > nowSeconds)
            continue;
        state.includeRestart(id, signal->restartRequiredAt);
    }
    return state;
}

} // namespace SettingsChanges

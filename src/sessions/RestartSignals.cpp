#include "platform/Json.h"
#include "sessions/RestartCheck.h"
#include "sessions/SettingsChanges.h"

#include <QFile>
#include <QTimeZone>
#include <cmath>

namespace SettingsChanges {

namespace {

const QString cliReason = QStringLiteral("Corvane updated the connection settings");

std::optional<Signal> readSignal(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    try {
        const Json root = Json::parse(std::string_view(bytes.constData(), bytes.size()));
        const Json* version = root.find("version");
        const Json* at = root.find("restart_required_at");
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
    if (config.isEmpty())
        config = home + QStringLiteral("/.config");
    return config + QStringLiteral("/pelm/restart-required");
}

State forScan(const QString& signalFolder, const QString& directory, const QDateTime& now) {
    State state = load(directory);
    const double nowSeconds = static_cast<double>(now.toMSecsSinceEpoch()) / 1000.0;
    for (const QString& id : signalHarnesses()) {
        const auto signal =
            readSignal(signalFolder + QLatin1Char('/') + id + QStringLiteral(".json"));
        if (!signal || signal->version != 1 || !(signal->restartRequiredAt > 0) ||
            signal->restartRequiredAt > nowSeconds)
            continue;
        state.includeRestart(id, signal->restartRequiredAt);
    }
    return state;
}

void State::includeRestart(const QString& harness, double at) {
    Harness entry = harnesses[harness];
    entry.cliRestartAt = at;
    if ((!entry.terminal && at > 0) || (entry.terminal && entry.terminal->at < at))
        entry.terminal = Stamp{at, cliReason};
    if ((!entry.desktop && at > 0) || (entry.desktop && entry.desktop->at < at))
        entry.desktop = Stamp{at, cliReason};
    harnesses[harness] = std::move(entry);
}

std::optional<Stamp> State::terminal(const QString& harness) const {
    const auto found = harnesses.find(harness);
    return found != harnesses.end() ? found->second.terminal : std::nullopt;
}

std::optional<Stamp> State::desktop(const QString& harness) const {
    const auto found = harnesses.find(harness);
    return found != harnesses.end() ? found->second.desktop : std::nullopt;
}

std::optional<double> State::pendingUpdate(const QString& harness,
                                           const std::vector<AgentSession>& sessions,
                                           const std::vector<DesktopAppRestart>& apps) const {
    const auto found = harnesses.find(harness);
    if (found == harnesses.end() || !found->second.cliRestartAt)
        return std::nullopt;
    const double at = *found->second.cliRestartAt;
    for (const AgentSession& s : sessions)
        if (s.harness == harness && s.started < at)
            return at;
    for (const DesktopAppRestart& app : apps)
        if (app.harness == harness &&
            static_cast<double>(app.launched.toMSecsSinceEpoch()) / 1000.0 < at)
            return at;
    return std::nullopt;
}

QString State::reason(const QString& harness, const QDateTime& now) const {
    const auto stamp = terminal(harness);
    if (!stamp)
        return QStringLiteral("Started before your Corvane settings changed.");
    const QDateTime at =
        QDateTime::fromMSecsSinceEpoch(qint64(std::llround(stamp->at * 1000)), QTimeZone::utc());
    return QStringLiteral("Started before ") + stamp->reason + QStringLiteral(" (") +
           relativeTime(at, now, false) + QStringLiteral(").");
}

QString relativeTime(const QDateTime& date, const QDateTime& now, bool abbreviated) {
    const qint64 delta = date.secsTo(now);
    const qint64 span = delta < 0 ? -delta : delta;
    struct Unit {
        qint64 seconds;
        const char* full;
        const char* fullPlural;
        const char* shortForm;
    };
    static const Unit units[] = {
        {365 * 86400, "year", "years", "yr."}, {30 * 86400, "month", "months", "mo."},
        {7 * 86400, "week", "weeks", "wk."},   {86400, "day", "days", "day"},
        {3600, "hour", "hours", "hr."},        {60, "minute", "minutes", "min."},
        {1, "second", "seconds", "sec."},
    };
    qint64 count = 0;
    const Unit* unit = &units[6];
    for (const Unit& u : units)
        if (span >= u.seconds) {
            unit = &u;
            count = span / u.seconds;
            break;
        }
    QString word;
    if (abbreviated)
        word = QString::fromLatin1(
            unit->shortForm == QByteArray("day") && count != 1 ? "days" : unit->shortForm);
    else
        word = QString::fromLatin1(count == 1 ? unit->full : unit->fullPlural);
    const QString amount = QString::number(count) + QLatin1Char(' ') + word;
    return delta < 0 ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
}

} // namespace SettingsChanges

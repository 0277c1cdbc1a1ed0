/*
 * Keeps a short JSON history of the sessions this application resumed and uses it to identify an
 * agent process found later. record() reads the file, drops old entries, appends the new one and
 * writes everything back; load() returns the entries, and match() compares them with a process's
 * harness, folder, terminal and start time. Times are seconds since 1970 in memory and since 2001
 * on disk, converted in decode() and record().
 */
#include "sessions/ResumeLog.h"

#include "platform/Json.h"
#include "platform/PrivateFiles.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace ResumeLog {

namespace {

// Seconds between 1970 and 2001, the epoch of the stored times.
constexpr double referenceEpoch = 978307200.0;
constexpr double day = 86400.0;
// Caps the file by count, on top of the one-day age limit.
constexpr std::size_t limit = 100;

// All or nothing: one entry with a missing field or a non-numeric time rejects the whole document.
// That lets record() tell an unreadable history from an empty one.
std::optional<std::vector<Entry>> decode(const QByteArray& bytes) {
    try {
        const Json document = Json::parse(std::string_view(bytes.constData(), bytes.size()));
        std::vector<Entry> entries;
        for (const Json& item : document.toArray()) {
            const Json* harness = item.find("harness");
            const Json* cwd = item.find("cwd");
            const Json* id = item.find("id");
            const Json* at = item.find("at");
            if (!item.isObject() || !harness || !cwd || !id || !at || !at->isNumber())
                return std::nullopt;
            Entry entry{harness->toQString(), cwd->toQString(), id->toQString(),
                        at->toDouble() + referenceEpoch, std::nullopt};
            // The terminal is optional; absent and null both leave it unset.
            if (const Json* tty = item.find("tty"); tty && !tty->isNull())
                entry.tty = tty->toQString();
            entries.push_back(std::move(entry));
        }
        return entries;
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> readAll(const QString& path) {
    return RegularFile::read(path);
}

} // namespace

QString defaultDirectory(const QString& home, const Environment& environment) {
    const QString state = EnvironmentValue::of(environment, "PELM_CORVANE_STATE_DIR");
    if (state.startsWith('/'))
        return state;
    QString data = EnvironmentValue::of(environment, "XDG_DATA_HOME");
    if (!data.startsWith('/'))
        data = home + "/.local/share";
    return data + "/Pelm/Corvane/App";
}

QString defaultDirectory() {
    return defaultDirectory(QDir::homePath(), AgentSessionScanner::processEnvironment());
}

QString file(const QString& directory) {
    return directory + "/resumed-sessions.json";
}

std::vector<Entry> load(const QString& directory) {
    auto bytes = readAll(file(directory));
    if (!bytes)
        return {};
    // A history that can't be decoded looks empty to the caller; unlike record(), loading leaves
    // the file where it is.
    return decode(*bytes).value_or(std::vector<Entry>());
}

void record(const Entry& entry) {
    record(entry, defaultDirectory());
}

void record(const Entry& entry, const QString& directory) {
    const QString path = file(directory);
    std::vector<Entry> entries;
    if (auto bytes = readAll(path)) {
        if (auto decoded = decode(*bytes)) {
            entries = std::move(*decoded);
        } else {
            // Keep what could not be read instead of overwriting it, under the entry's time.
            const QString aside =
                path + ".unreadable-" + QString::number(static_cast<qint64>(entry.at));
            QFile::rename(path, aside);
        }
    }
    std::vector<Entry> kept;
    // Age is measured against the new entry's time, not the clock. An entry exactly 86400 seconds
    // older is dropped.
    for (Entry& old : entries)
        if (entry.at - old.at < day)
            kept.push_back(std::move(old));
    kept.push_back(entry);
    // The new entry was appended last, so trimming from the front keeps it: with 101 entries the
    // first one goes.
    if (kept.size() > limit)
        kept.erase(kept.begin(), kept.end() - limit);

    // Times go back to the 2001 epoch here: 978307300 is stored as 100. A missing terminal is left
    // out rather than written as null.
    Json array = Json::array();
    for (const Entry& e : kept) {
        Json object = Json::object({{"harness", Json(e.harness)},
                                    {"cwd", Json(e.cwd)},
                                    {"id", Json(e.id)},
                                    {"at", Json(e.at - referenceEpoch)}});
        if (e.tty)
            object["tty"] = Json(*e.tty);
        array.push(std::move(object));
    }
    const std::string text = array.write();
    // The folder has to exist before the file can be written into it.
    PrivateFiles::createDirectory(directory);
    PrivateFiles::writeAtomically(path,
                                  QByteArray(text.data(), static_cast<qsizetype>(text.size())));
}

// Names a session only when the evidence leaves exactly one id. Ids in claimed are passed over, so
// one session isn't given to two processes.
std::optional<QString> match(const std::vector<Entry>& entries, const QString& harness,
                             const QString& cwd, const QString& tty, double started,
                             const QSet<QString>& claimed) {
    // Sets, so that an id recorded twice still counts as one candidate.
    QSet<QString> candidates, onTerminal;
    bool terminalMatch = false;
    for (const Entry& e : entries) {
        if (e.harness != harness || e.cwd != cwd || claimed.contains(e.id))
            continue;
        // Positive when the process started after the entry was recorded. For an entry at 100,
        // starts strictly between 99 and 120 qualify; NaN fails the check.
        const double gap = started - e.at;
        if (!(gap > -1 && gap < 20))
            continue;
        candidates.insert(e.id);
        if (e.tty && *e.tty == tty) {
            terminalMatch = true;
            onTerminal.insert(e.id);
        }
    }
    // A single id on the same terminal wins even if other terminals have candidates.
    if (onTerminal.size() == 1)
        return *onTerminal.begin();
    // Without any terminal match, a lone candidate is enough, even if it was recorded with another
    // terminal or none. Two ids on the same terminal are ambiguous and give no answer.
    if (!terminalMatch && candidates.size() == 1)
        return *candidates.begin();
    return std::nullopt;
}

} // namespace ResumeLog

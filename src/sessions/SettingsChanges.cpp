/*
 * Keeps a ledger of settings changes per harness in a JSON file and answers from it whether
 * something started earlier still matches the settings. The record overloads end in one that loads
 * the state, applies each change to its harness and saves the state once. A change leaves a stamp
 * for display and a revision with the fingerprints before and after, which unchanged later
 * compares. Times are seconds since the epoch held as doubles. Decoding is all or nothing, and
 * save moves an unreadable file aside before it writes a new one.
 */
#include "sessions/SettingsChanges.h"

#include "cli/AppFiles.h"
#include "platform/Json.h"
#include "platform/PrivateFiles.h"
#include "platform/RegularFile.h"
#include "sessions/LaunchFiles.h"
#include "sessions/RestartCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace SettingsChanges {

namespace {

// Follows "Started before " in State::reason, so it has no full stop.
const QString cliReason = QStringLiteral("Corvane updated the connection settings");

// Keeps the milliseconds as a fraction, so 1500 ms becomes 1.5 and times within the same second
// still compare in order.
double seconds(const QDateTime& date) {
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

// Decoding: a wrong type anywhere makes the whole file unreadable.
struct Unreadable {};

// An explicit null counts as a missing key: required throws on it, and the optional readers return
// nothing.
const Json* member(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value && !value->isNull() ? value : nullptr;
}

double number(const Json& value) {
    if (!value.isNumber())
        throw Unreadable{};
    return value.toDouble();
}

QString text(const Json& value) {
    if (!value.isString())
        throw Unreadable{};
    return value.toQString();
}

// The reference points into `object`, which must outlive it.
const Json& required(const Json& object, const char* key) {
    const Json* value = member(object, key);
    if (!value)
        throw Unreadable{};
    return *value;
}

// A missing key is fine, but a value of the wrong type still throws and so rejects the whole file.
std::optional<double> optionalNumber(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? std::optional<double>(number(*value)) : std::nullopt;
}

std::optional<QString> optionalText(const Json& object, const char* key) {
    const Json* value = member(object, key);
    return value ? std::optional<QString>(text(*value)) : std::nullopt;
}

Stamp decodeStamp(const Json& value) {
    if (!value.isObject())
        throw Unreadable{};
    return {number(required(value, "at")), text(required(value, "reason"))};
}

Harness decodeHarness(const Json& value) {
    if (!value.isObject())
        throw Unreadable{};
    Harness h;
    h.cliRestartAt = optionalNumber(value, "cliRestartAt");
    if (const Json* v = member(value, "terminal"))
        h.terminal = decodeStamp(*v);
    if (const Json* v = member(value, "desktop"))
        h.desktop = decodeStamp(*v);
    if (const Json* v = member(value, "model")) {
        if (!v->isObject())
            throw Unreadable{};
        h.model = ModelChange{text(required(*v, "id")), number(required(*v, "changed"))};
    }
    // A list that is present but empty stays distinct from an absent one, because apply takes an
    // absent list as history that was not kept.
    if (const Json* v = member(value, "revisions")) {
        if (!v->isArray())
            throw Unreadable{};
        std::vector<Revision> list;
        for (const Json& item : v->toArray()) {
            if (!item.isObject())
                throw Unreadable{};
            Revision r;
            r.started = optionalNumber(item, "started");
            r.at = number(required(item, "at"));
            r.desktopAt = optionalNumber(item, "desktopAt");
            r.before = optionalText(item, "before");
            r.after = optionalText(item, "after");
            list.push_back(std::move(r));
        }
        h.revisions = std::move(list);
    }
    h.trimmed = optionalNumber(value, "trimmed");
    return h;
}

Json encodeStamp(const Stamp& stamp) {
    return Json::object({{"at", Json(stamp.at)}, {"reason", Json(stamp.reason)}});
}

// Reads the file; nothing when it is missing, an empty optional state when unreadable.
enum class Read { missing, unreadable, ok };

// Fills `state` only on ok; otherwise the caller's value stays as it was. A file that cannot be
// read and one that does not decode both give unreadable, which save must tell apart from missing.
Read readFile(const QString& path, State& state) {
    if (!QFile::exists(path))
        return Read::missing;
    const auto bytes = RegularFile::read(path);
    if (!bytes)
        return Read::unreadable;
    auto decoded = decode(*bytes);
    if (!decoded)
        return Read::unreadable;
    state = std::move(*decoded);
    return Read::ok;
}

} // namespace

// Turns "the model changed to X" into "The model changed to X"; a reason that already starts with
// a capital stays the same.
QString Stamp::what() const {
    if (reason.isEmpty())
        return reason;
    return reason.left(1).toUpper() + reason.mid(1);
}

QString Stamp::when(const QDateTime& now) const {
    return relativeTime(QDateTime::fromMSecsSinceEpoch(qint64(at * 1000), QTimeZone::utc()), now,
                        true);
}

// Appends a revision and moves the stamps. unchanged takes the first and last matching revisions
// by their place in the list, so changes must be applied in the order they were made.
void Harness::apply(const SettingsChange& change, const QDateTime& started,
                    const QDateTime& desktopCutoff, const QDateTime& finished,
                    const std::optional<QString>& before, const std::optional<QString>& after) {
    // Stamps without a revision list stand for earlier changes whose fingerprints are unknown.
    // trimmed takes the later stamp: with terminal 100 and desktop 90, unchanged answers false for
    // anything started before 100. This must run before the stamps are replaced below.
    if (!revisions) {
        std::optional<double> newest;
        for (const auto& stamp : {terminal, desktop})
            if (stamp)
                newest = std::max(newest.value_or(stamp->at), stamp->at);
        if (newest)
            trimmed = newest;
    }
    const double finish = seconds(finished);
    const double cutoff = seconds(desktopCutoff);
    Revision revision;
    revision.started = seconds(started);
    revision.at = finish;
    // Desktop apps are measured from the cutoff, not the finish. With a cutoff of 100 and a finish
    // of 103, unchanged skips this revision for an app launched at 101 but counts it for a
    // terminal session started at 101. A model change has no desktopAt, so the desktop query
    // passes over it.
    if (change.kind != SettingsChange::Kind::model)
        revision.desktopAt = cutoff;
    revision.before = before;
    revision.after = after;
    if (!revisions)
        revisions.emplace();
    revisions->push_back(std::move(revision));
    // The 51st revision pushes out the oldest, whose time goes into trimmed, because unchanged can
    // no longer compare fingerprints from before that point.
    if (revisions->size() > std::size_t(revisionLimit)) {
        trimmed = revisions->front().at;
        revisions->erase(revisions->begin());
    }
    terminal = Stamp{finish, change.reason()};
    // A model change leaves the desktop stamp as it was, and the other kinds leave the last model
    // change as it was.
    if (change.kind == SettingsChange::Kind::model)
        model = ModelChange{change.modelID, finish};
    else
        desktop = Stamp{cutoff, change.reason()};
}

// Compares the fingerprint before the first revision later than `since` with the one after the
// last. A to B and then B to A gives true, whatever lay between. Anything unknown gives false, as
// if the settings had changed.
bool Harness::unchanged(double since, bool desktopApp) const {
    // This time carries no fingerprints, so nothing can show that the update was undone.
    if (cliRestartAt && *cliRestartAt > since)
        return false;
    if (trimmed && since < *trimmed)
        return false;
    std::vector<const Revision*> after;
    if (revisions)
        for (const Revision& r : *revisions) {
            if (desktopApp ? (r.desktopAt && *r.desktopAt > since) : r.at > since)
                after.push_back(&r);
        }
    // With no later revision the answer is also false: the ledger holds nothing that shows a
    // change and its undoing.
    if (after.empty())
        return false;
    // A change under way at `since` leaves open which settings were loaded: with started 99, at
    // 103 and since 101, it could be the old or the new ones. A missing start, or one equal to
    // `since`, fails too.
    for (const Revision* r : after)
        if (!r->started || !(*r->started > since))
            return false;
    if (!after.front()->before || !after.back()->after)
        return false;
    return *after.front()->before == *after.back()->after;
}

QString defaultDirectory() {
    return AppFiles::directory(QDir::homePath());
}

QString file(const QString& directory) {
    return directory + QStringLiteral("/settings-changes.json");
}

// One wrong type or missing required key in a single harness rejects the whole ledger. Unknown
// keys are ignored, and encode does not write them back.
std::optional<State> decode(const QByteArray& bytes) {
    try {
        const Json root = Json::parse(std::string_view(bytes.constData(), bytes.size()));
        if (!root.isObject())
            return std::nullopt;
        const Json* harnesses = member(root, "harnesses");
        if (!harnesses || !harnesses->isObject())
            return std::nullopt;
        State state;
        for (const auto& [id, value] : harnesses->toObject())
            state.harnesses[QString::fromStdString(id)] = decodeHarness(value);
        return state;
    } catch (const JsonError&) {
        return std::nullopt;
    } catch (const Unreadable&) {
        return std::nullopt;
    }
}

// Absent optionals are left out rather than written as null. An empty revision list is still
// written, so that it does not come back as an absent one.
QByteArray encode(const State& state) {
    Json harnesses = Json::object();
    for (const auto& [id, h] : state.harnesses) {
        Json entry = Json::object();
        if (h.cliRestartAt)
            entry["cliRestartAt"] = Json(*h.cliRestartAt);
        if (h.terminal)
            entry["terminal"] = encodeStamp(*h.terminal);
        if (h.desktop)
            entry["desktop"] = encodeStamp(*h.desktop);
        if (h.model)
            entry["model"] =
                Json::object({{"id", Json(h.model->id)}, {"changed", Json(h.model->changed)}});
        if (h.revisions) {
            Json list = Json::array();
            for (const Revision& r : *h.revisions) {
                Json item = Json::object();
                if (r.started)
                    item["started"] = Json(*r.started);
                item["at"] = Json(r.at);
                if (r.desktopAt)
                    item["desktopAt"] = Json(*r.desktopAt);
                if (r.before)
                    item["before"] = Json(*r.before);
                if (r.after)
                    item["after"] = Json(*r.after);
                list.push(std::move(item));
            }
            entry["revisions"] = std::move(list);
        }
        if (h.trimmed)
            entry["trimmed"] = Json(*h.trimmed);
        harnesses[id.toStdString()] = std::move(entry);
    }
    Json root = Json::object({{"harnesses", std::move(harnesses)}});
    Json::WriteOptions options;
    options.sortKeys = false;
    options.escapeSlash = false;
    return QByteArray::fromStdString(root.write(options));
}

// Missing and unreadable files both give an empty state here; save reads the file again to tell
// them apart.
State load(const QString& directory) {
    State state;
    readFile(file(directory), state);
    return state;
}

void save(const State& state, const QString& directory, const QDateTime& at) {
    PrivateFiles::createDirectory(directory);
    const QString path = file(directory);
    State ignored;
    // The state loaded from an unreadable file is empty, so writing over that file would lose its
    // content. QFile::rename does not replace an existing file: if the name for this second is
    // already taken, nothing is saved.
    if (readFile(path, ignored) == Read::unreadable) {
        const QString aside =
            path + QStringLiteral(".unreadable-") + QString::number(at.toSecsSinceEpoch());
        if (!QFile::rename(path, aside))
            return; // never overwrite what could not be kept
    }
    PrivateFiles::writeAtomically(path, encode(state));
}

std::optional<QDateTime> modified(const QString& directory) {
    return modifiedAt(file(directory));
}

std::optional<QDateTime> modifiedAt(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime date = info.lastModified();
    return date.isValid() ? std::optional<QDateTime>(date.toUTC()) : std::nullopt;
}

// Call this after the settings are written, with `before` taken ahead of them, since the later
// fingerprints are taken here. A harness for which lastWrite returns no time stays out of
// `written`, and its desktop cutoff becomes `finished`.
void record(const std::map<QString, SettingsChange>& changes, const QDateTime& started,
            const Environment& environment, const std::map<QString, QString>& before,
            const QString& home, const QString& directory, const Clock& clock) {
    const QDateTime finished = clock.now();
    std::map<QString, QDateTime> written;
    QStringList ids;
    for (const auto& [id, change] : changes) {
        ids << id;
        if (auto write = DesktopHosts::lastWrite(DesktopHosts::configFiles(id, home, environment),
                                                 started, finished))
            written[id] = *write;
    }
    const auto after = LaunchFiles::fingerprints(ids, environment, home);
    record(changes, started, finished, written, before, after, directory);
}

void record(const std::map<QString, SettingsChange>& changes, const QDateTime& started,
            const QDateTime& finished, const std::map<QString, QDateTime>& written,
            const std::map<QString, QString>& before, const std::map<QString, QString>& after,
            const QString& directory) {
    // Without changes the file is not touched, so even an unreadable one stays where it is.
    if (changes.empty())
        return;
    State state = load(directory);
    for (const auto& [id, change] : changes) {
        const auto w = written.find(id);
        const QDateTime cutoff = w != written.end() ? w->second : finished;
        // A missing fingerprint is stored as absent, not as empty text, because two empty texts
        // would compare as equal in unchanged.
        const auto b = before.find(id);
        const auto a = after.find(id);
        state.harnesses[id].apply(
            change, started, cutoff, finished,
            b != before.end() ? std::optional<QString>(b->second) : std::nullopt,
            a != after.end() ? std::optional<QString>(a->second) : std::nullopt);
    }
    save(state, directory, finished);
}

void record(const QStringList& harnesses, const SettingsChange& change, const QDateTime& started,
            const QDateTime& finished, const std::map<QString, QDateTime>& written,
            const std::map<QString, QString>& before, const std::map<QString, QString>& after,
            const QString& directory) {
    // The map drops repeated ids, so a harness listed twice gets one revision.
    std::map<QString, SettingsChange> changes;
    for (const QString& id : harnesses)
        changes.emplace(id, change);
    record(changes, started, finished, written, before, after, directory);
}

// ---- The restart rows' queries ----

void State::includeRestart(const QString& harness, double at) {
    // Changes this state in memory and saves nothing. cliRestartAt is replaced in any case, but a
    // stamp only moves forward: with `at` 150, a stamp of 100 becomes 150 with cliReason, while
    // one of 150 or 200 keeps its time and reason. Where there is no stamp yet, a time of 0 adds
    // none.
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

// Gives the restart time as long as at least one listed session or app of this harness started
// before it. A start at exactly that time does not count as earlier.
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

// Built from the terminal stamp, for example "Started before the model changed to X (2 hours
// ago)."
QString State::reason(const QString& harness, const QDateTime& now) const {
    const auto stamp = terminal(harness);
    if (!stamp)
        return QStringLiteral("Started before your Corvane settings changed.");
    const QDateTime at =
        QDateTime::fromMSecsSinceEpoch(qint64(std::llround(stamp->at * 1000)), QTimeZone::utc());
    return QStringLiteral("Started before ") + stamp->reason + QStringLiteral(" (") +
           relativeTime(at, now, false) + QStringLiteral(").");
}

// Takes the largest unit that fits and rounds down: 5400 seconds gives "1 hour ago", and 364 days
// gives "12 months ago" because a month counts as 30 days.
QString relativeTime(const QDateTime& date, const QDateTime& now, bool abbreviated) {
    const qint64 delta = date.secsTo(now);
    const qint64 span = delta < 0 ? -delta : delta;
    struct Unit {
        qint64 seconds;
        const char* full;
        const char* fullPlural;
        const char* shortForm;
    };
    // The order must stay from largest to smallest, since the loop stops at the first unit that
    // fits, and seconds must stay at index 6, the default below.
    static const Unit units[] = {
        {365 * 86400, "year", "years", "yr."}, {30 * 86400, "month", "months", "mo."},
        {7 * 86400, "week", "weeks", "wk."},   {86400, "day", "days", "day"},
        {3600, "hour", "hours", "hr."},        {60, "minute", "minutes", "min."},
        {1, "second", "seconds", "sec."},
    };
    qint64 count = 0;
    // A span of 0 fits no unit, so this default with a count of 0 gives "0 seconds ago".
    const Unit* unit = &units[6];
    for (const Unit& u : units)
        if (span >= u.seconds) {
            unit = &u;
            count = span / u.seconds;
            break;
        }
    QString word;
    // Only "day" has a plural among the short forms. The QByteArray makes this a comparison of
    // text rather than of pointers.
    if (abbreviated)
        word = QString::fromLatin1(
            unit->shortForm == QByteArray("day") && count != 1 ? "days" : unit->shortForm);
    else
        word = QString::fromLatin1(count == 1 ? unit->full : unit->fullPlural);
    const QString amount = QString::number(count) + QLatin1Char(' ') + word;
    return delta < 0 ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago");
}

} // namespace SettingsChanges

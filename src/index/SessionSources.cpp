/*
 * Gathers the session listings of four agents and picks the folders whose changes matter to them.
 * It also turns raw timestamps, prompts, file attributes and transcript JSON into values that can
 * be compared or stored. Apart from the agents' listing calls, the routines here are independent
 * helpers with no required order of calls. Failure is told through the result: an empty optional,
 * an empty string or a skipped line.
 */
#include "index/SessionSources.h"

#include "index/LoginShellEnvironment.h"
#include "index/TranscriptLines.h"
#include "platform/Json.h"
#include "sessions/SessionIDs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <future>
#include <sys/stat.h>

namespace SessionSources {

// Three listings run on threads of their own while claude runs on the calling thread. The lambdas
// capture home and environment by reference, which holds even if claude throws: a future from
// std::async waits for its task when destroyed. Each get() waits in turn, so the order of the
// result does not depend on which listing finishes first.
Listings all(const QString& home, const Environment& environment) {
    // The four readers share nothing, so they list side by side; the listing keeps their order.
    auto codexItems = std::async(std::launch::async, [&] { return codex(home, environment); });
    auto openCodeItems = std::async(std::launch::async, [&] { return openCode(home); });
    auto piItems = std::async(std::launch::async, [&] { return pi(home, environment); });
    // Moved in, not listed in braces: a braced list would copy every item and its loader.
    Listings out;
    out.reserve(4);
    out.emplace_back("claude-code", claude(home, environment));
    out.emplace_back("codex", codexItems.get());
    out.emplace_back("opencode", openCodeItems.get());
    out.emplace_back("pi", piItems.get());
    return out;
}

Listings all(const QString& home) {
    return all(home, AgentSessionScanner::processEnvironment());
}

// Errs towards true: with no named entries, or for a path not below the folder, the change counts
// as relevant.
bool WatchedFolder::reads(const QString& changed) const {
    if (only.isEmpty() || !changed.startsWith(path + "/"))
        return true;
    // The view skips the folder and its slash. With "sessions" named, "sessions" and
    // "sessions/a.jsonl" match but "sessions-old" does not, because a longer entry must continue
    // with a slash.
    const QStringView entry = QStringView(changed).mid(path.size() + 1);
    for (const QString& name : only)
        if (entry == name || entry.startsWith(name + "/"))
            return true;
    return false;
}

std::vector<WatchedFolder> watchDirectories(const QString& home, const Environment& environment) {
    const QString codexHome = SessionIDs::codexHome(home, environment);
    // Bare file names, since reads() compares entries relative to the watched folder. The "-wal"
    // names are listed too because SQLite in write-ahead mode can commit there without touching
    // the main file.
    const QString codexThreads = QFileInfo(SessionIDs::codexDatabase(home, environment)).fileName();
    const QString openCodeData = QFileInfo(SessionIDs::openCodeDatabase(home)).fileName();
    // Codex writes its own log database every few seconds even when idle: only its threads
    // database and rollouts are read.
    const std::vector<WatchedFolder> candidates{
        {claudeProjects(home, environment), {}},
        {codexHome, {codexThreads, codexThreads + "-wal", "sessions", "archived_sessions"}},
        {codexHome + "/sessions", {}},
        {QFileInfo(SessionIDs::openCodeDatabase(home)).absolutePath(),
         {openCodeData, openCodeData + "-wal"}},
        {SessionIDs::piHome(home, environment) + "/sessions", {}}};
    std::vector<WatchedFolder> out;
    for (const WatchedFolder& folder : candidates) {
        // When two candidates share a path, the earlier one and its entry list win. Folders that
        // do not exist now are left out, so one created later appears only on another call.
        const bool listed = std::any_of(
            out.begin(), out.end(), [&](const WatchedFolder& f) { return f.path == folder.path; });
        if (!listed && QFileInfo(folder.path).isDir())
            out.push_back(folder);
    }
    return out;
}

Environment shellEnvironment() {
    return LoginShellEnvironment::shared().get(AgentSessionScanner::processEnvironment());
}

std::optional<QDateTime> date(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    // Internet date-time, with or without a fraction; the zone designator is required.
    static const QRegularExpression form(
        "^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$");
    const auto m = form.match(*text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern checks only digit counts, so ranges are checked here; QDate rejects days such as
    // February 30.
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).toInt(), minute = m.captured(5).toInt(),
              second = m.captured(6).toInt();
    if (!day.isValid() || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    int millis = 0;
    if (m.hasCaptured(7)) {
        // Padding and cutting yields exactly three digits: ".5" becomes 500, ".05" becomes 50 and
        // ".123456" becomes 123, truncated rather than rounded.
        const QString digits = (m.captured(7).mid(1) + "00").left(3);
        millis = digits.toInt();
    }
    int offset = 0;
    const QString zone = m.captured(8);
    if (zone != "Z") {
        const int hours = zone.mid(1, 2).toInt(), minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (zone[0] == '-' ? -1 : 1);
    }
    // Second 60, a leap second, is accepted above but QTime would reject it, so it becomes 59. The
    // fields are first read as UTC and then shifted: 12:00 at "+02:00" has an offset of 7200 and
    // gives 10:00 UTC.
    QDateTime local(day, QTime(hour, minute, std::min(second, 59), millis), Qt::UTC);
    return local.addSecs(-offset);
}

std::optional<QString> prompt(const QString& text) {
    QString value = text;
    const qsizetype marker = value.indexOf("## My request:");
    // 14 is the length of the marker, so only the text after its first occurrence stays; the two
    // must change together.
    if (marker >= 0)
        value = value.mid(marker + 14);
    // Trimming comes before the prefix tests, as leading blanks would otherwise hide an injected
    // prefix, and blank text must count as empty.
    value = value.trimmed();
    static const QStringList injected{"<", "# AGENTS.md", "Caveat:", "[Request interrupted",
                                      "This session is being continued"};
    if (value.isEmpty())
        return std::nullopt;
    for (const QString& prefix : injected) {
        if (value.startsWith(prefix))
            return std::nullopt;
    }
    return value;
}

std::optional<Stamp> stamp(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}

Stamp stampOf(const struct stat& info) {
    // 5 s and 123456789 ns give 5123, so a file of 42 bytes has the stamp "5123:42". The size also
    // tells apart two writes within one millisecond that leave different lengths.
    const qint64 millis = static_cast<qint64>(info.st_mtim.tv_sec) * 1000 +
                          static_cast<qint64>(info.st_mtim.tv_nsec) / 1000000;
    const qint64 size = static_cast<qint64>(info.st_size);
    Stamp out;
    out.text = QString::number(millis) + ":" + QString::number(size);
    out.modified = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC);
    return out;
}

std::vector<Json> lines(const QByteArray& bytes, const std::vector<QByteArray>& markers) {
    std::vector<Json> out;
    TranscriptLines::scan(bytes, markers, [&](const simdjson::dom::object& object) {
        try {
            // The object is written back to text and parsed again as Json; one that Json rejects
            // is dropped and the scan goes on.
            out.push_back(Json::parse(simdjson::minify(object)));
        } catch (const JsonError&) {
        }
    });
    return out;
}

QString text(const Json* content, const QSet<QString>& types) {
    if (!content)
        return {};
    // The readers' own rule, so that both JSON forms give the same text.
    simdjson::dom::parser parser;
    simdjson::dom::element element;
    try {
        if (parser.parse(content->write()).get(element))
            return {};
    } catch (const JsonError&) {
        return {};
    }
    return TranscriptLines::text(element, types);
}

} // namespace SessionSources

/*
 * Reads Codex's files to link threads with running processes and to find the configured model.
 * codexHome() is the root for the database, lock and configuration paths. codexAssignments()
 * matches sessions to threads by folder and start time, while codexHeldThreads() goes by the locks
 * held at this moment and needs no session. In the functions that return an optional, none means
 * there is no answer, which differs from an empty result.
 */
#include "sessions/CodexThreads.h"

#include "platform/ProcReader.h"
#include "platform/RegularFile.h"
#include "sessions/SessionIDs.h"
#include "sessions/TOMLStrings.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sys/stat.h>

namespace SessionIDs {

// A condition to splice into a WHERE clause. COALESCE matters because comparing NULL yields NULL,
// which would drop the row: a thread without an originator or source is kept.
const QString codexConversation =
    "COALESCE(originator, '') NOT IN ('Codex Desktop', 'codex_exec') AND "
    "COALESCE(thread_source, 'user') = 'user' AND COALESCE(source, '') <> 'exec'";

QString codexHome(const QString& home, const Environment& environment) {
    const QString value = EnvironmentValue::of(environment, "CODEX_HOME");
    return value.isEmpty() ? home + "/.codex" : value;
}

QString codexDatabase(const QString& home, const Environment& environment) {
    return codexHome(home, environment) + "/state_5.sqlite";
}

namespace {

// The whole text must be a number, without surrounding blanks.
std::optional<double> number(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // strtod skips leading blanks by itself, and an empty text would pass the end check below as
    // 0, so both are refused first.
    if (bytes.isEmpty() || std::isspace(static_cast<unsigned char>(bytes.front())))
        return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace

// Only Codex sessions with a known folder and no session argument take part. One failed query
// gives none for the whole call, so a caller never mistakes a partial result for a full one.
std::optional<CodexAssignments> codexAssignments(const std::vector<Pair>& pairs,
                                                 const QString& database) {
    // The pointers refer to elements of `pairs`, which must stay unchanged while the groups are in
    // use.
    std::map<QString, std::vector<const AgentSession*>> groups;
    for (const auto& [session, match] : pairs)
        if (session.harness == "codex" && session.cwd && !match.sessionArgument)
            groups[*session.cwd].push_back(&session);
    CodexAssignments result;
    for (const auto& [folder, group] : groups) {
        // The earliest cut-off in the group lets one query serve all its sessions; each row is
        // then checked against each session's own cut-off.
        double since = cutOff(group.front()->started);
        for (const AgentSession* session : group)
            since = std::min(since, cutOff(session->started));
        auto found = rows(database, std::nullopt,
                          "SELECT id, created_at FROM threads WHERE cwd = ? AND " +
                              codexConversation + " AND created_at >= ? ORDER BY created_at",
                          {folder, since});
        if (!found)
            return std::nullopt;
        for (const QStringList& row : *found) {
            if (row.size() != 2)
                continue;
            auto created = number(row[1]);
            if (!created)
                continue;
            // With cut-offs of 100 and 200, a thread created at 150 can only belong to the first
            // session and is assigned to it. One created at 250 fits both, so both are marked
            // ambiguous and neither receives it. A pid can therefore have threads and be ambiguous
            // too.
            std::vector<const AgentSession*> owners;
            for (const AgentSession* session : group)
                if (cutOff(session->started) <= *created)
                    owners.push_back(session);
            if (owners.size() == 1)
                result.threads[owners.front()->pid].append(row[0]);
            else
                for (const AgentSession* owner : owners)
                    result.ambiguous.insert(owner->pid);
        }
    }
    return result;
}

QSet<QString> codexHeldThreads(const QString& home, const Environment& environment) {
    QSet<QString> held;
    const QString folder = codexHome(home, environment) + "/thread-writer-locks";
    const QStringList names = QDir(folder).entryList({"*.lock"}, QDir::Files, QDir::Unsorted);
    if (names.isEmpty())
        return held;
    const std::vector<ProcReader::LockedFile> locks = ProcReader::writeLocks();
    // Locks are known by device and inode, not by path, so each lock file is matched through stat.
    // A file that vanished since the listing is skipped.
    const std::set<ProcReader::LockedFile> locked(locks.begin(), locks.end());
    for (const QString& name : names) {
        if (name.startsWith('.'))
            continue;
        struct stat info {};
        if (::stat(QFile::encodeName(folder + "/" + name).constData(), &info) == 0 &&
            locked.count({info.st_dev, info.st_ino}))
            held.insert(name.chopped(5));
    }
    return held;
}

std::optional<QString> codexConfiguredModel(const QString& home, const Environment& environment) {
    const auto bytes = RegularFile::read(codexHome(home, environment) + "/config.toml");
    if (!bytes)
        return std::nullopt;
    return codexConfiguredModelFromToml(QString::fromUtf8(*bytes));
}

// The selected profile's model wins over the top-level one. A profile that is not defined, or that
// names no model, falls back to the top level.
std::optional<QString> codexConfiguredModelFromToml(const QString& toml) {
    const auto values = TOMLStrings::parse(toml);
    if (auto profile = values.find({"profile"}); profile != values.end()) {
        if (auto model = values.find({"profiles", profile->second, "model"}); model != values.end())
            return model->second;
    }
    if (auto model = values.find({"model"}); model != values.end())
        return model->second;
    return std::nullopt;
}

} // namespace SessionIDs

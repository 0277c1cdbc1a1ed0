/*
 * Tells whether a session's agent is working from the newest entry in that agent's own records,
 * answering true, false, or none when the records do not settle it. busy() decides by the kind of
 * resume first and then hands the session to the reader for its harness. The Codex and Pi readers
 * walk a log backwards from its end through tail(), while the OpenCode reader takes the newest
 * message from a database. Nothing is kept between calls, so each answer reflects the files as
 * they were read.
 */
#include "sessions/BusyState.h"

#include "platform/Json.h"
#include "platform/RegularFile.h"
#include "sessions/SessionIDs.h"

#include <QDir>
#include <unistd.h>

namespace SessionIDs {

namespace {

// Text that does not parse and valid JSON of another type, such as [] or 3, both give none, so
// callers can use find() on the result straight away.
std::optional<Json> object(const QString& text) {
    try {
        const QByteArray bytes = text.toUtf8();
        Json value = Json::parse(std::string_view(bytes.constData(), bytes.size()));
        if (!value.isObject())
            return std::nullopt;
        return value;
    } catch (const JsonError&) {
        return std::nullopt;
    }
}

// A failed query, a result without rows and a row without columns all become none here.
std::optional<QString> firstColumn(const std::optional<Rows>& found) {
    if (!found || found->empty() || found->front().isEmpty())
        return std::nullopt;
    return found->front().front();
}

std::optional<bool> codexBusy(const QString& id, const QString& database) {
    auto path = firstColumn(
        rows(database, std::nullopt, "SELECT rollout_path FROM threads WHERE id = ?", {id}));
    if (!path)
        return std::nullopt;
    const QStringList lines = tail(*path);
    // The newest start or end event decides: a tail holding task_started and then task_complete
    // gives false. When a turn has written more than tail() returns since it started, no event may
    // be found and the answer is none.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->contains("\"event_msg\""))
            continue;
        if (line->contains("\"task_started\""))
            return true;
        if (line->contains("\"task_complete\"") || line->contains("\"turn_aborted\""))
            return false;
    }
    return std::nullopt;
}

std::optional<bool> openCodeBusy(const QString& id, const QString& home) {
    auto data = firstColumn(rows(
        openCodeDatabase(home), std::nullopt,
        "SELECT data FROM message WHERE session_id = ? ORDER BY time_created DESC LIMIT 1", {id}));
    if (!data)
        return std::nullopt;
    auto message = object(*data);
    if (!message)
        return std::nullopt;
    const Json* role = message->find("role");
    // A newest message that is not the assistant's still awaits its reply, so it counts as busy.
    if (!role || !role->isString() || role->toString() != "assistant")
        return true;
    const Json* time = message->find("time");
    if (!time || !time->isObject() || !time->find("completed"))
        return true;
    const Json* finish = message->find("finish");
    // A completed message that stopped for tool calls, or for no clear reason, may be followed by
    // another, so neither answer is given.
    if (!finish || !finish->isString() || finish->toString() == "unknown" ||
        finish->toString() == "tool-calls")
        return std::nullopt;
    return false;
}

std::optional<bool> piBusy(const AgentSession& session, const QString& home,
                           const std::optional<QString>& piHome) {
    if (!session.cwd)
        return std::nullopt;
    const QString root = piHome.value_or(home + "/.pi/agent");
    const QString folder = root + "/sessions/" + AgentSessionScanner::piFolder(*session.cwd);
    // The underscore keeps an id from matching the end of a longer one: for id "b1", "x_b1.jsonl"
    // matches and "x_ab1.jsonl" does not.
    const QString suffix = "_" + session.resume.id + ".jsonl";
    QString name;
    for (const QString& entry :
         QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted)) {
        if (entry.endsWith(suffix)) {
            name = entry;
            break;
        }
    }
    if (name.isEmpty())
        return std::nullopt;
    const QStringList lines = tail(folder + "/" + name);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (!line->contains("\"type\":\"message\""))
            continue;
        // The text test above is only a cheap filter. A line cut short by the start of the tail,
        // or still being written, fails to parse and is passed over.
        auto record = object(*line);
        if (!record)
            continue;
        const Json* message = record->find("message");
        if (!message || !message->isObject())
            continue;
        const Json* role = message->find("role");
        // Such a record does not tell whether the agent is working, so the message before it
        // decides.
        if (role && role->isString() && role->toString() == "bashExecution")
            continue;
        if (!role || !role->isString() || role->toString() != "assistant")
            return true;
        const Json* stop = message->find("stopReason");
        if (!stop || !stop->isString())
            return true;
        // After an error the log alone does not show whether the agent goes on; otherwise only a
        // stop for tool use means more work follows.
        if (stop->toString() == "error")
            return std::nullopt;
        return stop->toString() == "toolUse";
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> busy(const AgentSession& session, const QString& home,
                         const QString& codexDatabase, const std::optional<QString>& piHome) {
    using Kind = AgentSession::Resume::Kind;
    if (session.resume.kind == Kind::Fresh)
        return false;
    if (session.resume.kind == Kind::Pick)
        return std::nullopt;
    if (session.harness == "codex")
        return codexBusy(session.resume.id, codexDatabase);
    if (session.harness == "opencode")
        return openCodeBusy(session.resume.id, home);
    if (session.harness == "pi")
        return piBusy(session, home, piHome);
    return std::nullopt;
}

QStringList tail(const QString& path) {
    RegularFile::Opened file;
    if (!RegularFile::open(path, file))
        return {};
    // A file of 70,000 bytes is read from offset 4,464, so the first line returned may be only the
    // end of one, possibly starting inside a character.
    const std::size_t start = file.size < 65536 ? 0 : file.size - 65536;
    QByteArray bytes(static_cast<qsizetype>(file.size - start), Qt::Uninitialized);
    if (::lseek(file.fd, static_cast<off_t>(start), SEEK_SET) < 0 ||
        !RegularFile::fill(file.fd, bytes.data(), file.size - start))
        return {};
    return QString::fromUtf8(bytes).split('\n', Qt::SkipEmptyParts);
}

} // namespace SessionIDs

/*
 * Turns the JSON of the session listing and of one session's messages into the values the index
 * stores. A listing row becomes a Listed, whose stamp condenses the fields that decide whether the
 * session is read again; the document function then combines that Listed with the message rows.
 * Missing or wrongly typed JSON members become empty optionals and are not errors, so only a
 * missing id or a lack of any text yields no result. Nothing is kept between calls.
 */
#include "index/SessionSources.h"
#include "search/VistrelSessions.h"

// Reading the listing's rows and a session's messages into the index's document.

namespace VistrelSessions {

namespace {

// A JSON null or a number counts like an absent member, so callers need a single test.
std::optional<QString> text(const Json& object, const char* name) {
    const Json* value = object.find(name);
    if (!value || !value->isString())
        return std::nullopt;
    return value->toQString();
}

// The first of the names whose trimmed text is not empty.
std::optional<QString> trimmed(const Json& row, std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const auto value = text(row, name); value && !value->trimmed().isEmpty())
            return value->trimmed();
    return std::nullopt;
}

std::optional<QString> nonEmpty(const std::optional<QString>& value) {
    if (value && !value->isEmpty())
        return value;
    return std::nullopt;
}

// The workspace's name, else the repository's; then the first listed repository's id, else the
// repository's id.
std::optional<QString> repositoryOf(const Json& row) {
    const Json* workspace = row.find("workspace");
    const Json* repository = row.find("repository");
    const Json* named = workspace && workspace->isObject() ? workspace : repository;
    if (named && named->isObject())
        if (const auto name = nonEmpty(text(*named, "name")))
            return name;
    // Without a name an id has to do: a workspace that has none, with repositories [{"id":"r1"}],
    // gives "r1". One entry that is not an object rules out the whole list, and the single
    // repository is used instead.
    const Json* repositories = row.find("repositories");
    const bool listed = repositories && repositories->isArray() && repositories->size() > 0 &&
                        std::all_of(repositories->toArray().begin(), repositories->toArray().end(),
                                    [](const Json& r) { return r.isObject(); });
    const Json* identified = listed ? &repositories->toArray().front() : repository;
    if (identified && identified->isObject())
        return nonEmpty(text(*identified, "id"));
    return std::nullopt;
}

} // namespace

std::optional<Listed> Listed::from(const Json& row) {
    Listed listed;
    const auto id = trimmed(row, {"id"});
    if (!id)
        return std::nullopt;
    listed.id = *id;
    listed.title = trimmed(row, {"title"});
    listed.description = trimmed(row, {"description"});
    listed.status = trimmed(row, {"status"}).value_or(QString());
    listed.visibility = trimmed(row, {"visibility"}).value_or(QString()).toLower();
    // Both spellings of a key are read, the snake_case one first; a blank value there falls
    // through to the camelCase one.
    listed.created = trimmed(row, {"created_at", "createdAt"});
    listed.finished = trimmed(row, {"finished_at", "finishedAt"});
    listed.prompted = trimmed(row, {"last_user_message_at", "lastUserMessageAt"});
    listed.branch = trimmed(row, {"branch", "branchName"});
    listed.repository = repositoryOf(row);
    return listed;
}

// Each part has a fixed place, and an absent one leaves it empty: status "done", only a created
// time "T1", visibility "private", no branch and the title "Fix" give "done|T1|private||Fix".
QString Listed::stamp() const {
    const QString when = finished ? *finished : prompted ? *prompted : created.value_or(QString());
    return QStringList{status, when, visibility, branch.value_or(QString()),
                       title.value_or(QString())}
        .join(QLatin1Char('|'));
}

std::optional<SessionDocument> document(const Listed& listed, VistrelSource source,
                                        const std::vector<Json>& messages, const QDateTime& now) {
    std::vector<SessionDocument::Turn> turns;
    for (const Json& message : messages) {
        std::optional<QString> role = text(message, "role");
        if (!role)
            if (const Json* info = message.find("info"); info && info->isObject())
                role = text(*info, "role");
        if (!role)
            continue;
        if (const Json* synthetic = message.find("synthetic");
            synthetic && synthetic->isBool() && synthetic->toBool())
            continue;
        // Only parts of type "text" count, one per line: "Hi", a part of another type and "there"
        // become "Hi\nthere". A message left blank after trimming makes no turn.
        QStringList texts;
        if (const Json* parts = message.find("parts"); parts && parts->isArray())
            for (const Json& part : parts->toArray())
                if (part.isObject() && text(part, "type") == QStringLiteral("text"))
                    if (const auto t = text(part, "text"))
                        texts << *t;
        const QString joined = texts.join(QLatin1Char('\n')).trimmed();
        if (joined.isEmpty())
            continue;
        if (*role == QStringLiteral("user")) {
            if (const auto prompt = SessionSources::prompt(joined))
                turns.push_back({QStringLiteral("user"), *prompt});
        } else if (*role == QStringLiteral("assistant")) {
            turns.push_back({QStringLiteral("assistant"), joined});
        }
    }
    // A session without usable messages can still be found by its description or title, filed as
    // if the user had typed it. With neither there is no document, and the caller stores nothing.
    if (turns.empty()) {
        const auto fallback = listed.description ? listed.description : listed.title;
        if (!fallback)
            return std::nullopt;
        turns.push_back({QStringLiteral("user"), *fallback});
    }
    SessionDocument document;
    document.harness = source.harness();
    document.sessionID = listed.id;
    document.cwd = listed.repository;
    document.title = listed.title ? listed.title : listed.description;
    document.branch = listed.branch;
    document.origin = listed.visibility == QStringLiteral("private") ? QStringLiteral("web:private")
                                                                     : QStringLiteral("web");
    document.started = SessionSources::date(listed.created).value_or(now);
    // A finish time that is absent or does not parse gives way to the last prompt, and that to the
    // start. The start itself falls back to the given time, so both dates are always set.
    auto updated = SessionSources::date(listed.finished);
    if (!updated)
        updated = SessionSources::date(listed.prompted);
    document.updated = updated.value_or(document.started);
    document.turns = std::move(turns);
    return document;
}

} // namespace VistrelSessions

/*
 * Lists Claude Code and Pi sessions from the files two levels below each agent's root, and parses
 * a single transcript into a SessionDocument. claude() and pi() hand their root, file-name rule
 * and reader to transcriptFiles(), which builds items whose reader runs later. Both readers begin
 * with the file's modification time for both dates, then let the scanned lines fill in turns,
 * title, folder and start. A file that cannot be scanned, or that holds no user prompt, gives no
 * document.
 */
#include "index/ClaudePiTranscripts.h"

#include "index/FolderListing.h"
#include "index/SessionSources.h"
#include "index/TranscriptLines.h"
#include "sessions/SessionIDs.h"

namespace SessionSources {

using TranscriptLines::qs;
using TranscriptLines::string;

namespace {

using Reader = std::optional<SessionDocument> (*)(const QString& path, const QString& id,
                                                  const QDateTime& modified);

// The agents' <root>/<folder>/<file> transcripts whose names give a session id, each stamped and
// read only when loaded. A root that is there but cannot be read is not "no sessions": none
// is given, and the index keeps its own.
std::optional<std::vector<SessionSourceItem>>
transcriptFiles(const QString& root, const QString& harness,
                const std::function<std::optional<QString>(const QString& name)>& idOf,
                Reader read) {
    std::vector<SessionSourceItem> items;
    const bool listed = FolderListing::walkTwoLevels(
        root, [&](const QString& name) { return idOf(name).has_value(); },
        [&](const QString& folder, const QString& name, const struct stat* info) {
            if (!info)
                return; // gone meanwhile, or no attributes: not listed
            // Has a value as long as the walk passes on only names that its filter, the same idOf,
            // accepted.
            const QString id = *idOf(name);
            const Stamp found = stampOf(*info);
            const QString path = root + "/" + folder + "/" + name;
            const QDateTime modified = found.modified;
            // The closure runs after this callback has returned, so it holds copies of the path,
            // id and time instead of references.
            items.push_back({harness, id, found.text, [read, path, id, modified] {
                                 return read(path, id, modified);
                             }});
        });
    if (!listed)
        return std::nullopt;
    return items;
}

} // namespace

QString claudeProjects(const QString& home, const Environment& environment) {
    // The variable replaces the .claude folder itself, not its parent: set to /data/cc, it gives
    // /data/cc/projects. An empty value counts as unset.
    const QString configured = EnvironmentValue::of(environment, "CLAUDE_CONFIG_DIR");
    return (configured.isEmpty() ? home + "/.claude" : configured) + "/projects";
}

std::optional<std::vector<SessionSourceItem>> claude(const QString& home,
                                                     const Environment& environment) {
    return transcriptFiles(
        claudeProjects(home, environment), "claude-code",
        [](const QString& name) -> std::optional<QString> {
            // Files whose names start with agent- are left out. For the others the id is the name
            // without the six characters of .jsonl, so abc.jsonl gives abc.
            if (!name.endsWith(".jsonl") || name.startsWith("agent-"))
                return std::nullopt;
            return name.chopped(6);
        },
        claudeDocument);
}

std::optional<SessionDocument> claudeDocument(const QString& path, const QString& id,
                                              const QDateTime& modified) {
    SessionDocument document;
    document.harness = "claude-code";
    document.sessionID = id;
    // Only a fallback: the first readable timestamp of a message replaces it at the end, while
    // `updated` keeps the modification time.
    document.started = modified;
    document.updated = modified;
    std::optional<QString> aiTitle, customTitle;
    std::optional<QDateTime> firstTime;
    bool anyUser = false;
    static const QSet<QString> textParts{"text"};
    const bool read = TranscriptLines::scanFile(
        path,
        {R"("type":"user")", R"("type":"assistant")", R"("type":"ai-title")",
         R"("type":"custom-title")"},
        [&](const simdjson::dom::object& line) {
            bool typed = false;
            // A marker's text can also occur deeper inside a line, so the type of the line itself
            // decides what is done with it.
            const std::string_view type = string(line, "type", &typed);
            if (!typed)
                return;
            if (type == "ai-title" || type == "custom-title") {
                const bool ai = type == "ai-title";
                bool present = false;
                // The last title line of each kind wins, and one without a string value clears the
                // title that came before it.
                const std::string_view value =
                    string(line, ai ? "aiTitle" : "customTitle", &present);
                (ai ? aiTitle : customTitle) =
                    present ? std::optional<QString>(qs(value)) : std::nullopt;
                return;
            }
            if (type != "user" && type != "assistant")
                return;
            // Skipped before anything is taken from the line, so such lines supply neither turns
            // nor the folder, branch or start time.
            if (TranscriptLines::isTrue(line, "isSidechain") ||
                TranscriptLines::isTrue(line, "isMeta"))
                return;
            simdjson::dom::object message;
            // get() returns an error code, so true here means that the line has no message object.
            if (line["message"].get_object().get(message))
                return;
            bool present = false;
            // The first folder named is kept, even if later lines name another.
            if (!document.cwd) {
                const std::string_view cwd = string(line, "cwd", &present);
                if (present)
                    document.cwd = qs(cwd);
            }
            // Unlike the folder, the branch is overwritten by later lines, so the document ends
            // with the last one that is not empty.
            const std::string_view branch = string(line, "gitBranch", &present);
            if (present && !branch.empty())
                document.branch = qs(branch);
            // A timestamp that date() cannot read leaves this empty, and the next message line is
            // tried.
            if (!firstTime) {
                const std::string_view stamp = string(line, "timestamp", &present);
                if (present)
                    firstTime = date(qs(stamp));
            }
            simdjson::dom::element content;
            const QString text = message["content"].get(content)
                                     ? QString()
                                     : TranscriptLines::text(content, textParts);
            // An assistant turn needs only some text, but a user line becomes a turn only if
            // prompt() finds something asked in it; otherwise it leaves anyUser false too.
            if (type == "assistant") {
                if (!text.isEmpty())
                    document.turns.push_back({"assistant", text});
            } else if (auto asked = prompt(text)) {
                document.turns.push_back({"user", *asked});
                anyUser = true;
            }
        });
    // Assistant turns alone are not enough for a document.
    if (!read || !anyUser)
        return std::nullopt;
    // A custom title goes before an AI title, whichever came later in the file.
    document.title = customTitle ? customTitle : aiTitle;
    if (firstTime)
        document.started = *firstTime;
    return document;
}

std::optional<std::vector<SessionSourceItem>> pi(const QString& home,
                                                 const Environment& environment) {
    return transcriptFiles(
        SessionIDs::piHome(home, environment) + "/sessions", "pi",
        [](const QString& name) -> std::optional<QString> {
            // The id is what follows the last underscore: x_y_ab12.jsonl gives ab12. The position
            // found in the full name also fits the shortened one, since .jsonl has no underscore.
            if (!name.endsWith(".jsonl") || !name.contains('_'))
                return std::nullopt;
            return name.chopped(6).mid(name.lastIndexOf('_') + 1);
        },
        piDocument);
}

std::optional<SessionDocument> piDocument(const QString& path, const QString& id,
                                          const QDateTime& modified) {
    SessionDocument document;
    document.harness = "pi";
    document.sessionID = id;
    document.started = modified;
    document.updated = modified;
    bool anyUser = false;
    static const QSet<QString> textParts{"text"};
    const bool read = TranscriptLines::scanFile(
        path, {R"("type":"session")", R"("type":"message")", R"("type":"session_info")"},
        [&](const simdjson::dom::object& line) {
            bool typed = false;
            const std::string_view type = string(line, "type", &typed);
            if (!typed)
                return;
            bool present = false;
            if (type == "session") {
                const std::string_view cwd = string(line, "cwd", &present);
                // A later session line replaces the folder, and clears it if it has none; the
                // start time changes only when its timestamp can be read.
                document.cwd = present ? std::optional<QString>(qs(cwd)) : std::nullopt;
                const std::string_view stamp = string(line, "timestamp", &present);
                if (present) {
                    if (auto started = date(qs(stamp)))
                        document.started = *started;
                }
            } else if (type == "session_info") {
                // The last name that is not empty becomes the title; an empty one leaves the
                // earlier title in place.
                const std::string_view name = string(line, "name", &present);
                if (present && !name.empty())
                    document.title = qs(name);
            } else if (type == "message") {
                simdjson::dom::object message;
                if (line["message"].get_object().get(message))
                    return;
                const std::string_view role = string(message, "role", &present);
                if (!present)
                    return;
                simdjson::dom::element content;
                const QString text = message["content"].get(content)
                                         ? QString()
                                         : TranscriptLines::text(content, textParts);
                // Messages of other roles add no turn.
                if (role == "user") {
                    if (auto asked = prompt(text)) {
                        document.turns.push_back({"user", *asked});
                        anyUser = true;
                    }
                } else if (role == "assistant" && !text.isEmpty()) {
                    document.turns.push_back({"assistant", text});
                }
            }
        });
    if (!read || !anyUser)
        return std::nullopt;
    return document;
}

} // namespace SessionSources

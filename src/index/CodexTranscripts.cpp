/*
 * Reads Codex sessions, whose threads are rows of a database and whose messages are in rollout
 * files, plain or zstd-compressed. codex() makes an item of each row, and loading it scans the
 * rollout line by line for turns. transcript() gives a session's whole bytes instead, for Claude
 * Code too, and joins a Codex rollout with the earlier rollouts its header refers to. Both ways
 * decompress through an external zstd process, whose path and time-out are shared behind one
 * mutex.
 */
#include "index/CodexTranscripts.h"

#include "index/SessionSources.h"
#include "index/TranscriptFile.h"
#include "index/TranscriptLines.h"
#include "platform/ChildProcess.h"
#include "platform/Json.h"
#include "platform/RegularFile.h"
#include "sessions/SessionIDs.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimeZone>
#include <mutex>
#include <sys/stat.h>

namespace SessionSources {

using TranscriptLines::qs;
using TranscriptLines::string;

namespace {

// A hung decompressor must not hold the refresh queue for good, and a bomb must not fill memory.
std::chrono::milliseconds zstdTimeout{std::chrono::seconds(60)};
// 1 GiB, for contents(), which collects the output in memory; scanContents() removes this cap
// because it keeps no output.
constexpr qint64 zstdOutputCap = qint64(1) << 30;

std::mutex zstdLock; // guards the three values below and the time-out
bool zstdDecided = false;
std::optional<QString> zstdPath;

// Text that is not a number counts as 0, which fromSeconds() turns into the start of 1970.
double seconds(const QString& text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : 0;
}

// Keeps fractions to the millisecond: 1.5 becomes 1500 ms.
QDateTime fromSeconds(double value) {
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(value * 1000)), Qt::UTC);
}

// A thread of an app-server client that sends no thread source has none (NULL): a person's
// thread as much as one marked 'user'.
const QString threadQuery = QStringLiteral(
    "SELECT id, rollout_path, cwd, title, COALESCE(name, ''), first_user_message, created_at, "
    "updated_at,\n       COALESCE(git_branch, ''), source\nFROM threads WHERE "
    "COALESCE(thread_source, 'user') IN ('user', '') AND source != 'exec'");

// The row's indexes follow the column order of threadQuery, from 0 for the id to 9 for the source.
// A change to the SELECT must be matched here, in codex() and in its check for 10 columns.
std::optional<SessionDocument> codexDocument(const QStringList& row,
                                             const std::optional<QString>& rollout) {
    SessionDocument document;
    document.harness = "codex";
    document.sessionID = row[0];
    document.started = fromSeconds(seconds(row[6]));
    document.updated = fromSeconds(seconds(row[7]));
    document.cwd = row[2];
    if (!row[8].isEmpty())
        document.branch = row[8];
    // The thread's name goes before its title. Whichever is chosen is left out if it only repeats
    // the first user message, and the document then has no title.
    const QString title = row[4].isEmpty() ? row[3] : row[4];
    if (title != row[5])
        document.title = title;
    // The terminal interface files its threads under the desktop's source too; the program
    // that wrote the rollout, named in its session metadata, tells them apart.
    std::optional<QString> originator;
    if (rollout) {
        // User text is taken from input_text parts and assistant text from output_text parts.
        static const QSet<QString> input{"input_text"}, output{"output_text"};
        const bool read = scanContents(
            *rollout, {R"("type":"message")", R"("type":"session_meta")"},
            [&](const simdjson::dom::object& line) {
                simdjson::dom::object payload;
                if (line["payload"].get_object().get(payload))
                    return;
                bool present = false;
                // The order of the two conditions matters: string() sets `present` on the left
                // before the right side reads it.
                if (string(line, "type", &present) == "session_meta" && present) {
                    const std::string_view name = string(payload, "originator", &present);
                    if (present)
                        originator = qs(name);
                    return;
                }
                if (string(payload, "type", &present) != "message" || !present)
                    return;
                const std::string_view role = string(payload, "role", &present);
                if (!present)
                    return;
                simdjson::dom::element content;
                const bool hasContent = !payload["content"].get(content);
                if (role == "user") {
                    if (auto asked =
                            prompt(hasContent ? TranscriptLines::text(content, input) : QString()))
                        document.turns.push_back({"user", *asked});
                } else if (role == "assistant") {
                    const QString text =
                        hasContent ? TranscriptLines::text(content, output) : QString();
                    if (!text.isEmpty())
                        document.turns.push_back({"assistant", text});
                }
            });
        // A scan can fail after it has added turns. They are dropped so that a part does not pass
        // for the whole conversation, and the row's first message is used below instead.
        if (!read)
            document.turns.clear();
    }
    // An empty optional is unequal to any string, so a vscode thread whose originator is unknown
    // counts as desktop.
    if (row[9] == "vscode" && originator != QStringLiteral("codex-tui"))
        document.origin = QStringLiteral("desktop");
    if (!document.turns.empty())
        return document;
    // With no turns from a rollout, the first user message in the row can still make a document of
    // one turn.
    if (auto asked = prompt(row[5])) {
        document.turns.push_back({"user", *asked});
        return document;
    }
    return std::nullopt;
}

// What a rollout's first line says of its place in a chain: its own thread, the thread whose
// history it continues, and how many bytes of that thread's file belong to it. A field that is
// absent or of the wrong type stays empty.
struct Header {
    std::optional<QString> threadID;
    std::optional<QString> baseID;
    std::optional<qint64> endByteOffset;
};

// The newline is not included; data without one is a single line.
QByteArray firstLine(const QByteArray& data) {
    const qsizetype end = data.indexOf('\n');
    return end < 0 ? data : data.left(end);
}

Header header(const QByteArray& data) {
    Header out;
    try {
        const QByteArray first = firstLine(data);
        // A first line over the cap is not parsed. The header stays empty, so
        // flattenCodexRollout() sees no base and stops following the chain there.
        if (static_cast<std::size_t>(first.size()) > TranscriptLines::lineCap)
            return out;
        const Json line =
            Json::parse(std::string_view(first.constData(), static_cast<size_t>(first.size())));
        const Json* payload = line.find("payload");
        if (!payload || !payload->isObject())
            return out;
        // session_id is used only when id is missing or is not a string.
        const Json* id = payload->find("id");
        if (!id || !id->isString())
            id = payload->find("session_id");
        if (id && id->isString())
            out.threadID = id->toQString();
        const Json* base = payload->find("history_base");
        if (base && base->isObject()) {
            const Json* thread = base->find("thread_id");
            if (thread && thread->isString())
                out.baseID = thread->toQString();
            const Json* offset = base->find("end_byte_offset");
            if (offset && offset->isNumber()) {
                // A number that toInteger() refuses is read as a double and cut towards zero, so
                // 12.7 would become 12.
                try {
                    out.endByteOffset = offset->toInteger();
                } catch (const JsonError&) {
                    out.endByteOffset = static_cast<qint64>(offset->toDouble());
                }
            }
        }
    } catch (const JsonError&) {
    }
    return out;
}

// The header line rewritten for the joined file: its ids become the session's and the paging
// keys go.
QByteArray withoutPaging(const QByteArray& line, const QString& sessionID) {
    try {
        Json value =
            Json::parse(std::string_view(line.constData(), static_cast<size_t>(line.size())));
        // Points into `value`, so assigning through it below changes the line that is written out.
        Json* payload = nullptr;
        for (auto& [name, member] : value.toObject()) {
            if (name == "payload" && member.isObject())
                payload = &member;
        }
        if (!payload)
            return line;
        Json::Object kept;
        for (auto& [name, member] : payload->toObject()) {
            if (name == "history_base")
                continue;
            if ((name == "id" || name == "session_id") && member.isString())
                kept.emplace_back(name, Json(sessionID));
            else
                kept.emplace_back(name, member);
        }
        *payload = Json(std::move(kept));
        Json::WriteOptions options;
        // Members are written in the order they are held, not sorted, and the slashes in paths
        // stay unescaped.
        options.sortKeys = false;
        options.escapeSlash = false;
        return QByteArray::fromStdString(value.write(options));
    } catch (const JsonError&) {
        // A line that cannot be parsed is passed on as it is, so the joined file still begins with
        // its header line.
        return line;
    }
}

} // namespace

// Looks in fixed places, not in PATH, and the first executable file wins. The search runs once and
// its result is kept, even when nothing was found, so a zstd installed later is not noticed by the
// running process.
std::optional<QString> zstd() {
    std::lock_guard guard(zstdLock);
    if (!zstdDecided) {
        zstdDecided = true;
        for (const QString& candidate :
             {QStringLiteral("/opt/homebrew/bin/zstd"), QStringLiteral("/usr/local/bin/zstd"),
              QStringLiteral("/usr/bin/zstd"), QStringLiteral("/bin/zstd")}) {
            const QFileInfo info(candidate);
            if (info.isFile() && info.isExecutable()) {
                zstdPath = candidate;
                break;
            }
        }
    }
    return zstdPath;
}

// Marks the search as done, so zstd() gives this program without looking on disk. No program, or
// an empty path, makes it act as if none were installed.
void setZstdForTesting(const std::optional<QString>& program, std::chrono::milliseconds timeout) {
    std::lock_guard guard(zstdLock);
    zstdTimeout = timeout;
    zstdDecided = true;
    zstdPath = program && !program->isEmpty() ? program : std::nullopt;
}

std::optional<std::vector<SessionSourceItem>> codex(const QString& home,
                                                    const Environment& environment) {
    auto rows = SessionIDs::rows(SessionIDs::codexDatabase(home, environment), SessionIDs::Rows{},
                                 threadQuery, {});
    // Gives nothing instead of an empty list, so that a failed query can be told from a database
    // without threads.
    if (!rows)
        return std::nullopt;
    std::vector<SessionSourceItem> items;
    for (const QStringList& row : *rows) {
        // codexDocument() reads up to index 9 unchecked, so a row of another size must not get
        // through.
        if (row.size() != 10)
            continue;
        const std::optional<QString> rollout = existing(row[1]);
        // Joins the update time with the file found, so compressing or archiving a rollout changes
        // the stamp too: 1700:/s/a.jsonl becomes 1700:/s/a.jsonl.zst, and 1700:- if no file is
        // found.
        const QString stamp = row[7] + ":" + rollout.value_or("-");
        items.push_back({"codex", row[0], stamp, [row, rollout] {
                             return codexDocument(row, rollout);
                         }});
    }
    return items;
}

std::optional<QString> existing(const QString& rolloutPath) {
    QStringList candidates{rolloutPath, rolloutPath + ".zst"};
    const qsizetype slash = rolloutPath.lastIndexOf('/');
    // Keeps the closing slash, so that a file directly in the sessions folder also matches
    // /sessions/ below.
    const QString folder = rolloutPath.left(slash + 1);
    const qsizetype sessions = folder.indexOf("/sessions/");
    if (sessions >= 0) {
        const QString archived =
            folder.left(sessions) + "/archived_sessions/" + rolloutPath.mid(slash + 1);
        candidates << archived << archived + ".zst";
    }
    // One plain lookup each: every thread of a listing asks up to four.
    struct stat info {};
    for (const QString& candidate : candidates) {
        if (!candidate.isEmpty() && ::stat(QFile::encodeName(candidate).constData(), &info) == 0)
            return candidate;
    }
    return std::nullopt;
}

namespace {

// zstd decompressing a rollout as it reads it from a descriptor of ours: we open the file (a
// regular one only) ourselves, since zstd would wait on a FIFO named like a rollout. Its output
// is bounded as it comes, and zstd is stopped at the cap.
std::optional<ChildProcess::Spec> zstdRun(const RegularFile::Opened& compressed) {
    // Must come before the guard below: zstd() locks zstdLock itself, and locking a std::mutex
    // twice on one thread can hang it.
    const auto program = zstd();
    if (!program)
        return std::nullopt;
    ChildProcess::Spec spec;
    spec.program = *program;
    spec.arguments = {"-dc"};
    spec.input = ChildProcess::Input::File;
    // The spec carries just the descriptor, so callers keep `compressed` in scope until run() has
    // returned.
    spec.inputFile = compressed.fd;
    spec.discardStderr = true;
    spec.outputCap = zstdOutputCap;
    std::lock_guard guard(zstdLock);
    spec.timeout = zstdTimeout;
    return spec;
}

// Output of a run that timed out or was cancelled may be incomplete, so it counts as a failure
// like a bad exit.
bool ranWell(const ChildProcess::Result& result) {
    return result.succeeded() && !result.timedOut && !result.cancelled;
}

} // namespace

// The suffix alone decides whether the file is decompressed. The whole result is held in memory;
// scanContents() is the way to read without that.
std::optional<QByteArray> contents(const QString& path) {
    if (!path.endsWith(".zst"))
        return RegularFile::read(path);
    RegularFile::Opened compressed;
    if (!RegularFile::open(path, compressed))
        return std::nullopt;
    auto spec = zstdRun(compressed);
    if (!spec)
        return std::nullopt;
    ChildProcess::Result result = ChildProcess(std::move(*spec)).run();
    if (!ranWell(result))
        return std::nullopt;
    // A member of a local is not moved implicitly on return, and without std::move the whole
    // output would be copied.
    return std::move(result.stdoutBytes);
}

bool scanContents(const QString& path, const std::vector<QByteArray>& markers,
                  const TranscriptLines::Each& each) {
    if (!path.endsWith(".zst"))
        return TranscriptLines::scanFile(path, markers, each);
    RegularFile::Opened compressed;
    if (!RegularFile::open(path, compressed))
        return false;
    auto spec = zstdRun(compressed);
    if (!spec)
        return false;
    // The plain reader's rules: a line at a time is held, one past the cap is skipped and the
    // lines after it are read, and the whole has no bound of its own (the time-out stops a bomb).
    TranscriptLines::Scanner scanner(markers, each);
    spec->keepOutput = false;
    spec->outputCap.reset();
    spec->lineCap = static_cast<qsizetype>(TranscriptLines::lineCap);
    // Holds the scanner by reference, which works because the scanner is declared before the
    // process and outlives run().
    spec->onStdoutLine = [&scanner](const QByteArray& line) {
        scanner.line(std::string_view(line.constData(), static_cast<std::size_t>(line.size())),
                     static_cast<std::size_t>(line.size()));
    };
    ChildProcess decompress(std::move(*spec));
    decompress.setLineLimit(static_cast<qsizetype>(TranscriptLines::lineCap));
    // Success is known only when zstd ends, so false may come after `each` has been given lines;
    // codexDocument() drops its turns for that reason.
    return ranWell(decompress.run());
}

// Finds a thread's rollout by the end of its file name, with live sessions searched before
// archived ones. The - or _ before the id keeps a longer id that merely ends in this one from
// matching, unless that character precedes it there too. The paths in `excluding` must be cleaned
// with QDir::cleanPath, as the candidates are before the comparison.
std::optional<QString> codexRollout(const QString& threadID, const QString& codexHome,
                                    const QSet<QString>& excluding) {
    const QStringList endings{"-" + threadID + ".jsonl", "_" + threadID + ".jsonl",
                              "-" + threadID + ".jsonl.zst", "_" + threadID + ".jsonl.zst"};
    for (const QString& root : {codexHome + "/sessions", codexHome + "/archived_sessions"}) {
        QDirIterator walk(root, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDirIterator::Subdirectories);
        const QDir base(root);
        while (walk.hasNext()) {
            const QString found = walk.next();
            const QString name = walk.fileName();
            bool matches = false;
            for (const QString& ending : endings)
                matches = matches || name.endsWith(ending);
            if (!matches)
                continue;
            const QString path = root + "/" + base.relativeFilePath(found);
            if (!excluding.contains(QDir::cleanPath(path)))
                return path;
        }
    }
    return std::nullopt;
}

// Joins a rollout with the earlier ones it continues into a single file for sessionID, oldest
// first. If the file continues thread A from byte 500, the result is A's header rewritten, the
// rest of A up to byte 500, then this file's lines without its own header. Data whose header names
// no base is returned unchanged.
QByteArray flattenCodexRollout(const QString& path, const QByteArray& data,
                               const QString& sessionID, const QString& codexHome) {
    const Header first = header(data);
    if (!first.baseID)
        return data;
    struct Page {
        QByteArray bytes;
        std::optional<QString> threadID;
    };
    std::vector<Page> pages{{data, first.threadID}};
    // Files already used are excluded from the search, so a chain that leads back to itself ends
    // instead of repeating a page.
    QSet<QString> visited{QDir::cleanPath(path)};
    std::optional<QString> base = first.baseID;
    std::optional<qint64> cut = first.endByteOffset;
    // Follows at most 32 earlier rollouts. A base that is not found, cannot be read or is empty
    // ends the chain, and the pages gathered so far are joined.
    for (int step = 0; step < 32; ++step) {
        if (!base || base->isEmpty())
            break;
        auto found = codexRollout(*base, codexHome, visited);
        if (!found)
            break;
        auto read = contents(*found);
        if (!read || read->isEmpty())
            break;
        visited.insert(QDir::cleanPath(*found));
        QByteArray bytes = std::move(*read);
        // The offset comes from the newer page's header and counts decompressed bytes. If it is
        // absent, below 1 or not less than the size, the page is kept whole: 500 cuts a page of
        // 800 bytes but leaves one of 400.
        if (cut && *cut >= 1 && *cut < bytes.size())
            bytes.truncate(*cut);
        const Header next = header(bytes);
        // Each page found is older than those before it, so it goes to the front.
        pages.insert(pages.begin(), Page{bytes, next.threadID});
        base = next.baseID;
        cut = next.endByteOffset;
    }
    QByteArray out;
    const QByteArray session = sessionID.toUtf8();
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const Page& page = pages[i];
        // A page without a newline is only a header and adds no body.
        const qsizetype feed = page.bytes.indexOf('\n');
        QByteArray body = feed < 0 ? QByteArray() : page.bytes.mid(feed + 1);
        // Replaces the id wherever it occurs in the body, message text included, so that the
        // joined lines all carry the session's id.
        if (page.threadID && !page.threadID->isEmpty() && *page.threadID != sessionID)
            body.replace(page.threadID->toUtf8(), session);
        // Only the oldest page gives the joined file its header; the headers of the others were
        // left behind when the body was taken.
        if (i == 0) {
            out += withoutPaging(firstLine(page.bytes), sessionID);
            out += '\n';
        } else if (!out.isEmpty() && !out.endsWith('\n')) {
            // A page cut in the middle of a line, or lacking its last newline, would otherwise run
            // into the next page's first line.
            out += '\n';
        }
        out += body;
    }
    return out;
}

std::optional<QByteArray> transcript(const QString& harness, const QString& sessionID,
                                     const QString& home, const Environment& environment) {
    if (harness == "claude-code") {
        const QString root = claudeProjects(home, environment);
        const QDir projects(root);
        if (!projects.exists())
            return std::nullopt;
        // The id does not tell which project folder holds the session, so each entry is tried
        // until one gives the file.
        for (const QString& entry : projects.entryList(
                 QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted)) {
            if (auto file = RegularFile::read(root + "/" + entry + "/" + sessionID + ".jsonl"))
                return file;
        }
        return std::nullopt;
    }
    if (harness == "codex") {
        auto rows =
            SessionIDs::rows(SessionIDs::codexDatabase(home, environment), SessionIDs::Rows{},
                             "SELECT rollout_path FROM threads WHERE id = ?", {sessionID});
        if (!rows || rows->empty() || rows->front().isEmpty())
            return std::nullopt;
        // The stored path may be out of date, so the compressed and archived places are tried as
        // in the listing.
        auto path = existing(rows->front().front());
        if (!path)
            return std::nullopt;
        auto bytes = contents(*path);
        if (!bytes)
            return std::nullopt;
        // Passes the path actually found, since it is what keeps this file from being picked as
        // its own base.
        return flattenCodexRollout(*path, *bytes, sessionID,
                                   SessionIDs::codexHome(home, environment));
    }
    // Other harnesses, Pi among them, have no raw transcript here.
    return std::nullopt;
}

} // namespace SessionSources

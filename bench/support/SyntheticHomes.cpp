/*
 * Builds made-up home directories of a given size and shape, holding the session transcripts of
 * four coding agents, and derives search queries from the same words. SyntheticHome::of keeps one
 * home per size and shape in memory; on a miss, generate reuses the home on disk or writes it
 * afresh. One seeded Generator supplies the random choices and counts how many sessions use a
 * word, so the order of its calls decides the text. SyntheticHome::index fills a search index from
 * a home, and SyntheticQueries::of picks words by their rank in the home's vocabulary.
 */
#include "SyntheticHomes.h"

#include "index/IndexSchema.h"
#include "index/SessionIndex.h"
#include "index/SessionSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <map>
#include <random>
#include <sqlite3.h>

namespace {

// The words of conversations about code after the function words, roughly commonest first: long
// words among them, as people and agents write them, so that some are in most sessions.
const char* const conversationWords[] = {
    "file",        "function",   "change",     "update",    "build",     "line",
    "value",       "return",     "type",       "name",      "data",      "command",
    "output",      "issue",      "version",    "branch",    "commit",    "release",
    "upstream",    "missing",    "remove",     "module",    "config",    "path",
    "server",      "request",    "string",     "method",    "class",     "default",
    "option",      "result",     "working",    "because",   "instead",   "already",
    "before",      "after",      "still",      "different", "project",   "package",
    "install",     "import",     "script",     "directory", "query",     "table",
    "field",       "message",    "event",      "handler",   "state",     "cache",
    "memory",      "thread",     "process",    "service",   "client",    "window",
    "format",      "parse",      "token",      "session",   "support",   "feature",
    "review",      "merge",      "patch",      "tests",     "failing",   "works",
    "looks",       "right",      "think",      "first",     "other",     "where",
    "these",       "about",      "could",      "might",     "actually",  "probably",
    "call",        "create",     "delete",     "write",     "read",      "open",
    "start",       "stop",       "time",       "timeout",   "retry",     "again",
    "problem",     "reason",     "example",    "simple",    "current",   "previous",
    "following",   "without",    "between",    "through",   "debug",     "warning",
    "failed",      "status",     "source",     "target",    "deploy",    "environment",
    "variable",    "settings",   "schema",     "migration", "database",  "record",
    "array",       "number",     "count",      "length",    "limit",     "route",
    "endpoint",    "header",     "component",  "render",    "model",     "interface",
    "expected",    "actual",     "correct",    "broken",    "added",     "removed",
    "changed",     "updated",    "fixed",      "refactor",  "rename",    "replace",
    "handle",      "allow",      "prevent",    "ensure",    "verify",    "compare",
    "match",       "search",     "filter",     "order",     "select",    "insert",
    "library",     "dependency", "compile",    "compiler",  "pointer",   "buffer",
    "socket",      "signal",     "callback",   "promise",   "async",     "await",
    "exception",   "stack",      "trace",      "logging",   "metrics",   "benchmark",
    "performance", "latency",    "throughput", "parallel",  "sequence",  "batch",
    "worker",      "queue",      "schedule",   "cluster",   "replica",   "backup",
    "restore",     "snapshot",   "archive",    "network",   "proxy",     "certificate",
    "password",    "account",    "permission", "access",    "security",  "validation",
    "sanitize",    "escape",     "encoding",   "unicode",   "locale",    "template",
    "generate",    "generator",  "plugin",     "extension", "upgrade",   "downgrade",
    "pinned",      "lockfile",   "workspace",  "monorepo",  "pipeline",  "workflow",
    "artifact",    "coverage",   "fixture",    "mocking",   "assertion", "regression",
};

// The words of natural text: the function words every text is full of first, then (for
// conversations) the words of conversations about code, then the dictionary's plain lower-case
// words, shorter ones tending to come earlier, as in real use.
QStringList naturalWords(std::mt19937& random, SyntheticHome::Shape shape) {
    // The order is the frequency: a word's place in the final list becomes its rank, and the rank
    // sets how often it is drawn.
    static const char* common[] = {
        "the",  "to",    "and",  "a",    "of",    "in",    "is",     "it",    "that",  "for",
        "you",  "this",  "on",   "with", "be",    "i",     "not",    "we",    "are",   "can",
        "file", "if",    "as",   "do",   "have",  "so",    "but",    "from",  "at",    "or",
        "use",  "will",  "test", "now",  "what",  "error", "should", "run",   "add",   "code",
        "my",   "there", "an",   "when", "which", "set",   "by",     "all",   "new",   "one",
        "then", "make",  "see",  "need", "let",   "fix",   "me",     "check", "would", "was"};
    // Holds the result in rank order, while `seen` keeps a word from taking two ranks. "file", for
    // one, is in both lists below; twice in the vocabulary, it would have its sessions counted
    // under two ranks.
    QStringList words;
    QSet<QString> seen;
    auto add = [&words, &seen](const char* word) {
        if (!seen.contains(QString::fromLatin1(word))) {
            words << QString::fromLatin1(word);
            seen.insert(words.back());
        }
    };
    // In conversations about code the commonest of its words come among the function words.
    const std::size_t interleaved = shape == SyntheticHome::Shape::Conversation ? 20 : 0;
    // For conversations the first 20 function words take ranks 0 to 19, and the first 20
    // conversation words, "file" to "missing", take 20 to 39. The remaining function words follow
    // without "file", at ranks 40 to 78. For natural text `interleaved` is 0, which i + 1 never
    // equals, so the function words stay together at 0 to 59.
    for (std::size_t i = 0; i < std::size(common); ++i) {
        add(common[i]);
        if (i + 1 == interleaved)
            for (std::size_t j = 0; j < interleaved; ++j)
                add(conversationWords[j]);
    }
    // Goes through the whole list again; the 20 words already placed are dropped by `add`, so the
    // others start at rank 79.
    if (shape == SyntheticHome::Shape::Conversation)
        for (const char* word : conversationWords)
            add(word);
    // There is no fallback list: the ranks used by the queries reach into the thousands, which the
    // short lists above can't fill.
    QFile file(QStringLiteral("/usr/share/dict/words"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("the benchmarks' vocabulary is /usr/share/dict/words (Debian's wamerican)");
    // The sort key is the word's length plus normal noise of deviation 2.5. A four-letter word
    // with noise 3 gets the key 7 and lands behind a six-letter word with noise 0, so length
    // steers the order without fixing it.
    std::vector<std::pair<double, QString>> rest;
    std::normal_distribution<double> noise(0, 2.5);
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString word = QString::fromUtf8(line.trimmed());
        static const QRegularExpression plain(QStringLiteral("^[a-z]{2,}$"));
        // Leaves out capitalised names, words with apostrophes or accents, and single letters.
        // What remains is plain a to z, which is why the writers below can put words into JSON
        // without escaping them. Noise is drawn only for words that pass, so another dictionary
        // shifts the random stream for all that follows.
        if (!plain.match(word).hasMatch() || seen.contains(word))
            continue;
        seen.insert(word);
        rest.emplace_back(static_cast<double>(word.size()) + noise(random), word);
    }
    std::sort(rest.begin(), rest.end());
    for (const auto& [order, word] : rest)
        words << word;
    // Caps the vocabulary; a shorter list is returned whole.
    return words.mid(0, 52000);
}

// How long a shape's turns are, in words, and its tools' output, in bytes on average.
struct Lengths {
    int prompt, reply, toolOutput;
};
Lengths lengthsOf(SyntheticHome::Shape shape) {
    return shape == SyntheticHome::Shape::Conversation ? Lengths{35, 120, 11500}
                                                       : Lengths{30, 90, 12000};
}

// The words of the first ranks are counted by session, to tell which are common.
constexpr int countedRanks = 4000;

// Holds the one random engine and the tables that draw from it. A call that draws moves the engine
// on, so adding, removing or reordering a draw changes the content generated after it, even with
// the same seed.
class Generator {
public:
    Generator(unsigned seed, SyntheticHome::Shape shape)
        : random_(seed), lengths_(lengthsOf(shape)) {
        // Assigned here and not in the initialiser list because `vocabulary` is declared before
        // `random_`: members are initialised in the order of their declaration, and the engine
        // would not exist yet.
        vocabulary = naturalWords(random_, shape);
        for (const QString& word : vocabulary)
            utf8_.push_back(word.toUtf8());
        // Zipf's law (with Mandelbrot's offset): the word of rank r is used in proportion to
        // 1 / (r + 2.7), so that every word of the list turns up at the larger sizes.
        double total = 0;
        // Running sums of the weights, left unscaled because word() draws up to the last sum. Here
        // r counts from 0, so the first word weighs 1 / 3.7 = 0.270 and the second 1 / 4.7 =
        // 0.213, which makes the first two sums 0.270 and 0.483.
        for (std::size_t r = 0; r < utf8_.size(); ++r)
            cumulative_.push_back(total += 1.0 / (static_cast<double>(r) + 1 + 2.7));
        // Tool output is cut from one long text of code-like lines.
        while (output_.size() < (4 << 20)) {
            // A line looks like "4821: word_17 other_3 " with 3 to 12 such pairs; the text grows
            // until it holds at least 4 MiB.
            output_ += QByteArray::number(number(1, 9999)) + ": ";
            // Picks words evenly by index, not through word(), so rare words are as likely here as
            // common ones. It also has to bypass word() because the counting tables are still
            // empty at this point.
            for (int w = number(3, 12); w > 0; --w)
                output_ += utf8_[number(0, static_cast<int>(utf8_.size()) - 1)] + '_' +
                           QByteArray::number(number(0, 99)) + ' ';
            // These are two characters, a backslash and an n: the text is kept already escaped, so
            // that a piece of it can go straight into a JSON string.
            output_ += "\\n";
        }
        // Sized by rank, so word() may index them only after this.
        sessionsOf_.assign(countedRanks, 0);
        // The same -1 that `session_` starts with, so a word drawn before the first beginSession
        // is not counted for a session.
        lastSession_.assign(countedRanks, -1);
    }

    // Draws a word by its weight: a random point below the total is looked up in the running sums,
    // and the first sum above it gives the rank. A point of 0.3 lies past 0.270 and below 0.483,
    // so it gives rank 1, "to". The reference points into a table that is not changed after
    // construction.
    const QByteArray& word() {
        const double u = std::uniform_real_distribution<double>(0, cumulative_.back())(random_);
        const auto at = std::upper_bound(cumulative_.begin(), cumulative_.end(), u);
        // Keeps the rank inside the table should rounding put the drawn point at the total itself,
        // where upper_bound returns the end.
        const std::size_t rank = std::min<std::size_t>(at - cumulative_.begin(), utf8_.size() - 1);
        // Counts a word once per session, however often it is drawn: the first draw in session 7
        // stores 7, and later draws there find it and add nothing. This holds because sessions are
        // written one after another; going back to an earlier session would count its words again.
        if (rank < countedRanks && lastSession_[rank] != session_) {
            lastSession_[rank] = session_;
            ++sessionsOf_[rank];
        }
        return utf8_[rank];
    }
    // The words written from here on are the session's.
    void beginSession(int session) { session_ = session; }
    // In how many sessions the word of each counted rank was written.
    const std::vector<int>& sessionsOfRanks() const { return sessionsOf_; }
    // The result is lower-case words with single spaces between them and none at the ends; zero
    // words give an empty text.
    QByteArray sentence(int words) {
        QByteArray out;
        for (int i = 0; i < words; ++i) {
            if (i)
                out += ' ';
            out += word();
        }
        return out;
    }
    // The geometric part averages 0.92 / 0.08 = 11.5, so a session has about 13 or 14 turns, and
    // never more than 402. The minimum of 2 guarantees a prompt and a reply, which the huge output
    // at turn 1 and the first prompt of a Codex session rely on.
    int turns() {
        std::geometric_distribution<int> g(0.08);
        return 2 + std::min(g(random_), 400);
    }
    // A tool's output as a JSON string body: mostly a few kilobytes, now and then far more.
    QByteArray toolOutput() {
        // The mean applies before the 200 bytes are added: a draw of 11,500 gives 11,700 bytes.
        // The result stays between 200 and 200,000.
        std::exponential_distribution<double> e(1.0 / lengths_.toolOutput);
        const int length = std::min(static_cast<int>(e(random_)) + 200, 200000);
        // The last start still leaves room for the whole length. The bound can't go negative, as
        // the text has over four million bytes and a piece has at most 200,000.
        const int from = number(0, static_cast<int>(output_.size()) - length - 1);
        // A cut between the backslash and its n only makes the piece begin with a plain letter n,
        // so the start needs no care, unlike the end.
        QByteArray out = output_.mid(from, length);
        // Never end inside an escape.
        while (out.endsWith('\\'))
            out.chop(1);
        return out;
    }
    // The draw is at least 0 and below 1, so 0 never succeeds and 1 always does. It uses up a draw
    // whatever the answer.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
    // Both ends are included, and `low` must not exceed `high`.
    int number(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    // Random hex digits in the 8-4-4-4-12 grouping of a UUID. The string starts as 36 dashes and
    // four of them are left standing; the first eight characters hold no dash, which the Pi writer
    // uses for its short ids.
    QByteArray id() {
        static const char hex[] = "0123456789abcdef";
        QByteArray out(36, '-');
        for (int i = 0; i < 36; ++i)
            if (i != 8 && i != 13 && i != 18 && i != 23)
                out[i] = hex[number(0, 15)];
        return out;
    }

    int promptWords() const { return lengths_.prompt; }
    int replyWords() const { return lengths_.reply; }

    QStringList vocabulary; // most frequent first

private:
    std::mt19937 random_;
    Lengths lengths_;
    // Both are indexed by rank: the number of sessions that used the word, and the last session
    // that did.
    std::vector<int> sessionsOf_, lastSession_;
    int session_ = -1;
    // The vocabulary as UTF-8 in the same order, so that an index means the same rank here, in
    // `vocabulary` and in `cumulative_`.
    std::vector<QByteArray> utf8_;
    std::vector<double> cumulative_;
    QByteArray output_;
};

// Creates the parent folders first, since QFile does not create them, and replaces a file that is
// already there.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

// sqlite3_exec runs all the statements in one string, which the table definitions ending in BEGIN
// depend on.
void exec(sqlite3* db, const QByteArray& sql) {
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
}

// Makes an SQL string literal by doubling single quotes: it's becomes 'it''s'. Backslashes mean
// nothing special in SQLite's literals, so the JSON escapes in tool output pass through unchanged.
QByteArray quoted(const QByteArray& text) {
    QByteArray out = text;
    out.replace('\'', "''");
    return "'" + out + "'";
}

QByteArray timestamp(int session, int turn) {
    return QByteArray("2025-06-") + QByteArray::number(session % 28 + 10) +
           "T10:" + QByteArray::number(10 + turn % 50) + ":30.123Z";
}

constexpr const char* model = "claude-sonnet-4-20250514";

// One Claude Code session file: every line with the fields the agent writes, tool calls after
// most replies with their results as user lines the index skips.
QByteArray claude(Generator& g, int s, const QByteArray& id, const QByteArray& cwd, int turns,
                  bool huge, const QByteArray& big) {
    // `parent` holds a piece of JSON, not a bare id: null without quotes for the first line, and a
    // quoted uuid from then on.
    QByteArray bytes, parent = "null";
    // Appends one line and chains it to the line before. `message` must be finished JSON, as it is
    // inserted without quotes or escaping.
    auto line = [&](const QByteArray& type, const QByteArray& message, int t) {
        const QByteArray uuid = g.id();
        bytes += R"({"parentUuid":)" + parent +
                 R"(,"isSidechain":false,"userType":"external","cwd":")" + cwd +
                 R"(","sessionId":")" + id + R"(","version":"1.0.51","gitBranch":"main","type":")" +
                 type + R"(","message":)" + message + R"(,"uuid":")" + uuid + R"(","timestamp":")" +
                 timestamp(s, t) + "\"}\n";
        // Has to follow the append, or the line would name itself as its parent.
        parent = "\"" + uuid + "\"";
    };
    for (int t = 0; t < turns; ++t) {
        // Even turns are the person's prompts and odd turns the agent's replies; the other writers
        // split them the same way.
        if (t % 2 == 0) {
            line("user",
                 R"({"role":"user","content":[{"type":"text","text":")" +
                     g.sentence(g.promptWords()) + "\"}]}",
                 t);
            continue;
        }
        // Drawn once per reply and repeated in the tool call lines of the same turn.
        const QByteArray usage =
            R"("usage":{"input_tokens":)" + QByteArray::number(g.number(4, 900)) +
            R"(,"cache_creation_input_tokens":)" + QByteArray::number(g.number(0, 9000)) +
            R"(,"cache_read_input_tokens":)" + QByteArray::number(g.number(0, 90000)) +
            R"(,"output_tokens":)" + QByteArray::number(g.number(10, 2000)) +
            R"(,"service_tier":"standard"})";
        line("assistant",
             R"({"id":"msg_)" + g.id() + R"(","type":"message","role":"assistant","model":")" +
                 model + R"(","content":[{"type":"text","text":")" + g.sentence(g.replyWords()) +
                 R"("}],"stop_reason":null,"stop_sequence":null,)" + usage + "}",
             t);
        // Turn 1 is the first reply and exists in every session, so a session chosen as huge gets
        // its large output exactly once here, apart from the ordinary tool calls.
        if (huge && t == 1) {
            line(
                "user",
                R"({"role":"user","content":[{"tool_use_id":"toolu_1","type":"tool_result","content":")" +
                    big + R"(","is_error":false}]})",
                t);
        }
        // A reply is followed by one or two tool calls with probability 0.85 and by none
        // otherwise, about 1.3 on average.
        for (int c = g.chance(0.85) ? g.number(1, 2) : 0; c > 0; --c) {
            line("assistant",
                 R"({"id":"msg_)" + g.id() + R"(","type":"message","role":"assistant","model":")" +
                     model + R"(","content":[{"type":"tool_use","id":"toolu_)" + g.id() +
                     R"(","name":"Bash","input":{"command":"grep -rn )" + g.word() +
                     R"( src","description":"Find the uses"}}],)" + usage + "}",
                 t);
            line("user",
                 R"({"role":"user","content":[{"tool_use_id":"toolu_)" + g.id() +
                     R"(","type":"tool_result","content":")" + g.toolOutput() +
                     R"(","is_error":false}]})",
                 t);
        }
    }
    return bytes;
}

// Returns the file's bytes and sets `first` to the text of the first prompt, which the caller also
// needs for the session's row in the threads table.
QByteArray codex(Generator& g, int s, const QByteArray& id, const QByteArray& cwd, int turns,
                 bool huge, const QByteArray& big, QByteArray& first) {
    QByteArray bytes =
        R"({"timestamp":")" + timestamp(s, 0) + R"(","type":"session_meta","payload":{"id":")" +
        id + R"(","timestamp":")" + timestamp(s, 0) + R"(","cwd":")" + cwd +
        R"(","originator":"codex_cli_rs","cli_version":"0.36.0","instructions":null,"git":{"commit_hash":")" +
        g.id() + R"(","branch":"main"}}})" + "\n";
    for (int t = 0; t < turns; ++t) {
        const bool user = t % 2 == 0;
        const QByteArray text = g.sentence(user ? g.promptWords() : g.replyWords());
        if (t == 0)
            first = text;
        // Only prompts are preceded by a context line, and it is this line that names the model.
        if (user)
            bytes +=
                R"({"timestamp":")" + timestamp(s, t) +
                R"(","type":"turn_context","payload":{"cwd":")" + cwd +
                R"(","approval_policy":"on-request","sandbox_policy":{"mode":"workspace-write"},"model":"gpt-5-codex","effort":"medium","summary":"auto"}})" +
                "\n";
        bytes += R"({"timestamp":")" + timestamp(s, t) +
                 R"(","type":"response_item","payload":{"type":"message","role":")" +
                 (user ? "user" : "assistant") + R"(","content":[{"type":")" +
                 (user ? "input_text" : "output_text") + R"(","text":")" + text + "\"}]}}\n";
        if (user)
            continue;
        if (huge && t == 1)
            bytes +=
                R"({"timestamp":")" + timestamp(s, t) +
                R"(","type":"response_item","payload":{"type":"function_call_output","call_id":"call_1","output":")" +
                big + "\"}}\n";
        for (int c = g.chance(0.85) ? g.number(1, 2) : 0; c > 0; --c) {
            // Kept in a variable because the call and its output must carry the same id to belong
            // together.
            const QByteArray call = "call_" + g.id();
            // The arguments are JSON inside a JSON string, so their quotes are escaped once more.
            // The word and the folder are plain text and go in as they are.
            bytes +=
                R"({"timestamp":")" + timestamp(s, t) +
                R"(","type":"response_item","payload":{"type":"function_call","name":"shell","arguments":"{\"command\":[\"bash\",\"-lc\",\"rg )" +
                g.word() + R"(\"],\"workdir\":\")" + cwd + R"(\"}","call_id":")" + call + "\"}}\n";
            bytes +=
                R"({"timestamp":")" + timestamp(s, t) +
                R"(","type":"response_item","payload":{"type":"function_call_output","call_id":")" +
                call + R"(","output":"{\"output\":\")" + g.toolOutput() +
                R"(\",\"metadata\":{\"exit_code\":0,\"duration_seconds\":0.1}}"}})" + "\n";
            bytes +=
                R"({"timestamp":")" + timestamp(s, t) +
                R"(","type":"event_msg","payload":{"type":"token_count","info":{"total_token_usage":{"input_tokens":)" +
                QByteArray::number(g.number(1000, 90000)) +
                R"(,"cached_input_tokens":0,"output_tokens":)" +
                QByteArray::number(g.number(10, 4000)) + "}}}}\n";
        }
    }
    return bytes;
}

QByteArray pi(Generator& g, int s, const QByteArray& id, const QByteArray& cwd, int turns,
              bool huge, const QByteArray& big) {
    QByteArray bytes = R"({"type":"session","version":3,"id":")" + id + R"(","timestamp":")" +
                       timestamp(s, 0) + R"(","cwd":")" + cwd + "\"}\n";
    // `extra` holds further fields of the message and must begin with a comma, because it is
    // placed right after the content; left empty, it adds nothing.
    auto message = [&](const QByteArray& role, const QByteArray& content, int t,
                       const QByteArray& extra = {}) {
        // The line carries its time as text, and the message inside carries its own in
        // milliseconds, one millisecond later per turn.
        bytes += R"({"type":"message","id":")" + g.id().left(8) + R"(","timestamp":")" +
                 timestamp(s, t) + R"(","message":{"role":")" + role + R"(","content":)" + content +
                 extra + R"(,"timestamp":)" + QByteArray::number(1748770000000LL + t) + "}}\n";
    };
    for (int t = 0; t < turns; ++t) {
        const bool user = t % 2 == 0;
        message(
            user ? "user" : "assistant",
            R"([{"type":"text","text":")" + g.sentence(user ? g.promptWords() : g.replyWords()) +
                "\"}]",
            t,
            user ? QByteArray()
                 : QByteArray(R"(,"api":"anthropic-messages","provider":"anthropic","model":")") +
                       model + R"(","usage":{"input":)" + QByteArray::number(g.number(4, 900)) +
                       R"(,"output":)" + QByteArray::number(g.number(10, 2000)) +
                       R"(,"cacheRead":0,"cacheWrite":0},"stopReason":"toolUse")");
        if (user)
            continue;
        if (huge && t == 1)
            message("toolResult", R"([{"type":"text","text":")" + big + "\"}]", t,
                    R"(,"toolCallId":"call_1","toolName":"bash","isError":false)");
        for (int c = g.chance(0.85) ? g.number(1, 2) : 0; c > 0; --c) {
            // Drawn before both messages so that the result can name the call it answers.
            const QByteArray call = "toolu_" + g.id();
            message("assistant",
                    R"([{"type":"toolCall","id":")" + call +
                        R"(","name":"bash","arguments":{"command":"grep -rn )" + g.word() +
                        R"( ."}}])",
                    t);
            message("toolResult", R"([{"type":"text","text":")" + g.toolOutput() + "\"}]", t,
                    R"(,"toolCallId":")" + call + R"(","toolName":"bash","isError":false)");
        }
    }
    return bytes;
}

// Returns the home from disk if its marker file is complete, and otherwise deletes what is there
// and writes all sessions again. The marker is written last, so a run that was cut short leaves
// none and the next run starts over.
SyntheticHome generate(int size, SyntheticHome::Shape shape) {
    SyntheticHome home;
    // Named after the vocabulary, so that a home of an older generator is never taken for one.
    home.path = QDir::tempPath() + "/corvane-index-bench-" + SyntheticHome::nameOf(shape) + "-" +
                QString::number(size);
    home.shape = shape;
    home.sessions = size;
    // Needed even when the home is reused, because the vocabulary is not stored on disk. The seed
    // depends on the size, so a small home is not the beginning of a larger one.
    Generator g(42 + static_cast<unsigned>(size), shape);
    home.vocabulary = g.vocabulary;
    // The transcripts' bytes, then the common words, none in a home whose words are all rarer (a
    // home made before they were kept has no second line, and is made again, the same).
    const QString done = home.path + "/.generated";
    if (QFile::exists(done)) {
        QFile f(done);
        f.open(QIODevice::ReadOnly);
        // A marker of "12345" and a line break splits into two parts, the second empty, and stands
        // for a home without common words. "12345" alone gives one part, and the home is made
        // again.
        const QList<QByteArray> lines = f.readAll().split('\n');
        if (lines.size() >= 2) {
            home.transcriptBytes = lines[0].toLongLong();
            // Skipping empty parts turns an empty line into an empty list and not into a list with
            // one empty word.
            home.common = QString::fromUtf8(lines[1]).split(' ', Qt::SkipEmptyParts);
            return home;
        }
    }
    QDir(home.path).removeRecursively();
    // 41 bytes repeated 25,000 times make 1,025,000. It contains no quote or backslash, so it fits
    // into a JSON string as it is.
    const QByteArray big =
        QByteArray("tool output line with numbers 0123456789 ").repeated(25000); // ~1 MB

    sqlite3* codexDb = nullptr;
    // SQLite creates the database file but not its folder.
    QDir().mkpath(home.path + "/.codex");
    sqlite3_open(QFile::encodeName(home.path + "/.codex/state_5.sqlite").constData(), &codexDb);
    // The closing BEGIN opens one transaction for all inserts, ended by the COMMIT after the loop.
    // Without it SQLite would commit each insert separately, which is far slower.
    exec(codexDb,
         "CREATE TABLE threads(id TEXT PRIMARY KEY, rollout_path TEXT, cwd TEXT, title TEXT, name "
         "TEXT, first_user_message TEXT, created_at INTEGER, updated_at INTEGER, git_branch TEXT, "
         "source TEXT, thread_source TEXT); BEGIN");
    sqlite3* openDb = nullptr;
    QDir().mkpath(home.path + "/.local/share/opencode");
    sqlite3_open(QFile::encodeName(home.path + "/.local/share/opencode/opencode.db").constData(),
                 &openDb);
    exec(openDb,
         "CREATE TABLE session(id TEXT PRIMARY KEY, title TEXT, directory TEXT, parent_id TEXT, "
         "time_created INTEGER, time_updated INTEGER, time_archived INTEGER);"
         "CREATE TABLE message(id TEXT PRIMARY KEY, session_id TEXT, time_created INTEGER, data "
         "TEXT);"
         "CREATE TABLE part(id TEXT PRIMARY KEY, message_id TEXT, session_id TEXT, time_created "
         "INTEGER, data TEXT); CREATE INDEX part_session ON part(session_id); BEGIN");

    for (int s = 0; s < size; ++s) {
        // Must come before the session's first word, which is already drawn for the folder name
        // below; otherwise that word would count for the session before.
        g.beginSession(s);
        const int kind = s % 20; // 8 Claude, 5 Codex, 3 OpenCode, 4 Pi in every 20
        // Session 7 becomes something like "000007-4821". The leading number keeps ids apart even
        // when the random part repeats.
        const QByteArray id =
            QString("%1-%2").arg(s, 6, 10, QChar('0')).arg(g.number(1000, 9999)).toUtf8();
        const QByteArray cwd = "/home/dev/projects/" + g.word();
        const int turns = g.turns();
        const bool huge = g.chance(0.01);
        QByteArray bytes;
        if (kind < 8) {
            bytes = claude(g, s, id, cwd, turns, huge, big);
            writeFile(home.path + "/.claude/projects/-home-dev-" + QString::number(s % 50) + "/" +
                          id + ".jsonl",
                      bytes);
        } else if (kind < 13) {
            const QString rollout = home.path + "/.codex/sessions/2025/06/" +
                                    QString::number(s % 28 + 1) + "/rollout-2025-06-01T10-00-00-" +
                                    id + ".jsonl";
            QByteArray first;
            bytes = codex(g, s, id, cwd, turns, huge, big, first);
            QString path = rollout;
            if (s % 10 == 3) // archived
                path = home.path + "/.codex/archived_sessions/" + QFileInfo(rollout).fileName();
            writeFile(path, bytes);
            // This is one in five of the Codex sessions. zstd replaces the file with one ending in
            // ".zst", while the row below still records the name without that ending. The bytes
            // counted for the home are the uncompressed ones.
            if (s % 20 == 8) // compressed
                QProcess::execute("zstd", {"-q", "--rm", "-f", path});
            // The title is the first prompt cut to 60 bytes, which can't split a character because
            // the words are ASCII. Times are in seconds here and in milliseconds in the OpenCode
            // tables; sessions start one second apart in this table.
            exec(codexDb, "INSERT INTO threads VALUES(" + quoted(id) + "," +
                              quoted(QFile::encodeName(rollout)) + "," + quoted(cwd) + "," +
                              quoted(first.left(60)) + ",''," + quoted(first.left(60)) + "," +
                              QByteArray::number(1748770000 + s) + "," +
                              QByteArray::number(1748780000 + s) + ",'main','cli','user')");
        } else if (kind < 16) {
            // OpenCode sessions exist only as rows in the database; `bytes` just adds up their
            // JSON for the home's total.
            const QByteArray title = g.sentence(4);
            exec(openDb, "INSERT INTO session VALUES(" + quoted(id) + "," + quoted(title) + "," +
                             quoted(cwd) + ",NULL," + QByteArray::number(1748770000000LL + s) +
                             "," + QByteArray::number(1748780000000LL + s) + ",NULL)");
            for (int t = 0; t < turns; ++t) {
                const bool user = t % 2 == 0;
                // Ids are built from the session's id: turn 1 gives an id ending in "m1", its text
                // part ends in "m1p" and its tool parts in "m1t1" and "m1t2". That keeps the
                // primary keys distinct.
                const QByteArray m = id + "m" + QByteArray::number(t);
                const QByteArray data =
                    user ? QByteArray(R"({"role":"user","time":{"created":1748770000000}})")
                         : R"({"role":"assistant","time":{"created":1748770000000},"modelID":")" +
                               QByteArray(model) +
                               R"(","providerID":"anthropic","cost":0,"tokens":{"input":)" +
                               QByteArray::number(g.number(4, 900)) + R"(,"output":)" +
                               QByteArray::number(g.number(10, 2000)) + "}}";
                exec(openDb, "INSERT INTO message VALUES(" + quoted(m) + "," + quoted(id) + "," +
                                 QByteArray::number(t) + "," + quoted(data) + ")");
                const QByteArray text = g.sentence(user ? g.promptWords() : g.replyWords());
                const QByteArray part = R"({"type":"text","text":")" + text + "\"}";
                exec(openDb, "INSERT INTO part VALUES(" + quoted(m + "p") + "," + quoted(m) + "," +
                                 quoted(id) + "," + QByteArray::number(t) + "," + quoted(part) +
                                 ")");
                bytes += data + part;
                if (user)
                    continue;
                for (int c = g.chance(0.85) ? g.number(1, 2) : 0; c > 0; --c) {
                    // In a huge session the large output takes the place of the usual one in the
                    // calls of turn 1, so it appears as often as that turn has calls: not at all,
                    // once or twice.
                    const QByteArray tool =
                        R"({"type":"tool","tool":"bash","callID":"call_)" + g.id() +
                        R"(","state":{"status":"completed","input":{"command":"rg )" + g.word() +
                        R"("},"output":")" + (huge && t == 1 ? big : g.toolOutput()) + "\"}}";
                    exec(openDb, "INSERT INTO part VALUES(" +
                                     quoted(m + "t" + QByteArray::number(c)) + "," + quoted(m) +
                                     "," + quoted(id) + "," + QByteArray::number(t) + "," +
                                     quoted(tool) + ")");
                    bytes += tool;
                }
            }
        } else {
            bytes = pi(g, s, id, cwd, turns, huge, big);
            writeFile(home.path + "/.pi/agent/sessions/--home-dev-" + QString::number(s % 40) +
                          "--/2025-06-01T10-20-30-123Z_" + id + ".jsonl",
                      bytes);
        }
        home.transcriptBytes += bytes.size();
    }
    // Must come before closing, since SQLite rolls back a transaction still open when its
    // connection closes.
    exec(codexDb, "COMMIT");
    exec(openDb, "COMMIT");
    sqlite3_close(codexDb);
    sqlite3_close(openDb);
    const std::vector<int>& sessionsOf = g.sessionsOfRanks();
    // Keeps words of five or more letters found in 75 to 85 percent of the sessions, commonest
    // rank first. With 1,000 sessions that means 750 to 850 of them; with 10 it means exactly 8,
    // and with 1 nothing can qualify. Multiplying both sides by 100 keeps the comparison in whole
    // numbers.
    for (std::size_t rank = 0; rank < sessionsOf.size(); ++rank)
        if (home.vocabulary[static_cast<qsizetype>(rank)].size() >= 5 &&
            100 * sessionsOf[rank] >= 75 * size && 100 * sessionsOf[rank] <= 85 * size)
            home.common << home.vocabulary[static_cast<qsizetype>(rank)];
    // The two lines are read back at the top of this function, so a change of format has to be
    // made in both places.
    writeFile(done,
              QByteArray::number(home.transcriptBytes) + "\n" + home.common.join(' ').toUtf8());
    return home;
}

} // namespace

const SyntheticHome& SyntheticHome::of(int sessions, Shape shape) {
    // References to a std::map's elements stay valid when others are added, so callers may hold on
    // to a returned home. The map has no lock.
    static std::map<std::pair<int, Shape>, SyntheticHome> homes;
    auto found = homes.find({sessions, shape});
    // The lookup comes first because generate would otherwise run on each call, as its result is
    // an argument of emplace.
    if (found == homes.end())
        found = homes.emplace(std::pair(sessions, shape), generate(sessions, shape)).first;
    return found->second;
}

// The name is part of the home's path, so changing it makes homes already on disk go unused.
const char* SyntheticHome::nameOf(Shape shape) {
    return shape == Shape::Conversation ? "conversation" : "natural";
}

QString SyntheticHome::indexPath() const {
    // One file per schema, so that builds of two versions can be measured side by side.
    return path + "-index" + QString::number(IndexSchema::version) + "/sessions.db";
}

SessionIndex& SyntheticHome::index() const {
    static std::map<QString, SessionIndex*> indexes;
    // A reference to the map's slot, created as null on first use, so the assignment below is what
    // stores the index. Copies of a home share one index because the key is the path. It is not
    // deleted here, so the returned reference stays good.
    SessionIndex*& index = indexes[path];
    if (!index) {
        index = new SessionIndex(indexPath());
        // An index already filled by an earlier run is used as it stands; only an empty one is
        // filled.
        if (index->count() == 0) {
            const QString home = path;
            // The lambda gets its own copy of the path and so does not depend on this object while
            // the refresh runs. Waiting for it keeps the filling out of what the caller does next.
            index->refresh([home] { return SessionSources::all(home, {}); });
            index->waitForRefresh();
        }
    }
    return *index;
}

SyntheticQueries SyntheticQueries::of(const SyntheticHome& home) {
    SyntheticQueries q;
    const QStringList& words = home.vocabulary;
    // The first word of at least four letters from rank `from` on.
    auto longWord = [&words](int from) {
        // Walks on from the given rank without checking for the end, so a long enough word must
        // follow. The highest rank asked for below is 3000 + 8 * 1201 = 12608, which the
        // vocabulary has to exceed.
        int at = from;
        while (words[at].size() < 4)
            ++at;
        return words[at];
    };
    // Spreads 40 picks over the ranks, from 97 to 3880 for the plain words. Each step adds three
    // misspellings, 120 in all.
    for (int i = 1; i <= 40; ++i) {
        const QString word = longWord(i * 97);
        q.plain << word;
        // Always shorter than the word itself, which has at least four letters.
        q.prefix << word.left(3);
        q.several << longWord(i * 5 + 60) + " " + longWord(i * 23 + 60) + " " + longWord(i * 61);
        QString swapped = longWord(i * 89 + 7);
        // Exchanges the second and third letters: "word" becomes "wrod".
        std::swap(swapped[1], swapped[2]);
        q.misspelt << swapped;
        QString dropped = longWord(i * 131 + 3);
        // Takes out the middle letter: "build" has five, so index 2 goes and "buld" is left.
        q.misspelt << dropped.remove(dropped.size() / 2, 1);
        q.misspelt << longWord(i * 7 + 60) + longWord(i * 11 + 60); // run together
    }
    // What a person looks for: two or three words a session is about, now and then with a
    // function word between them, from the commoner words to rarer ones.
    for (int i = 0; i < 10; ++i) {
        // Rank 80 lies just past the function words in both shapes. For i = 1 the phrase takes
        // words from ranks 117 and 651 on, then "to" from rank 1 and a word from rank 2113 on; for
        // i = 0, 3, 6 and 9 it stays at two words.
        QString phrase = longWord(80 + i * 37) + " " + longWord(400 + i * 251);
        if (i % 3 == 1)
            phrase += " " + words[i % 8] + " " + longWord(1500 + i * 613);
        else if (i % 3 == 2)
            phrase += " " + longWord(3000 + i * 1201);
        q.typed << phrase;
    }
    // Words in most sessions and then a word, typed letter by letter: the letter after them
    // matches nearly as many rows as they do.
    const QStringList& common = home.common;
    // Adds up to two phrases for each of the first four common words. A home without common words
    // adds none, which leaves the ten phrases above.
    for (qsizetype i = 0; i < std::min<qsizetype>(common.size(), 4); ++i) {
        const QString next = longWord(200 + static_cast<int>(i) * 173);
        q.typed << common[i] + " " + next;
        // The pair needs a following common word, so the last one in the list gets only the single
        // form.
        if (i + 1 < common.size())
            q.typed << common[i] + " " + common[i + 1] + " " +
                           longWord(700 + static_cast<int>(i) * 311);
    }
    return q;
}

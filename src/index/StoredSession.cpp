#include "index/StoredSession.h"

#include "index/Graphemes.h"
#include "index/SessionIndex.h"

#include <algorithm>
#include <tuple>

namespace {

constexpr std::size_t keptTurns = 600;
constexpr qsizetype turnCharacters = 4000;
constexpr qsizetype columnCharacters = 200000;

double seconds(const QDateTime& date) {
    return date.isValid() ? static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 : 0;
}

// One full-text column: the first 4000 characters of each text, joined by line feeds, stopping
// before the text that would bring the total past 200,000; with where each kept text lies.
struct Column {
    QByteArray bytes;
    std::vector<std::pair<qint64, qint64>> places; // byte offset and length of each kept text

    void join(const std::vector<QString>& texts) {
        qsizetype total = 0;
        for (const QString& text : texts) {
            const qsizetype length = Graphemes::count(text);
            if (total + length > columnCharacters)
                break;
            total += length;
            if (!places.empty())
                bytes += '\n';
            const QByteArray utf8 = text.toUtf8();
            places.emplace_back(bytes.size(), utf8.size());
            bytes += utf8;
        }
    }
};

} // namespace

QByteArray StoredSession::pack(const QByteArray& column) {
    return column.isEmpty() ? QByteArray() : qCompress(column);
}

QByteArray StoredSession::unpack(const QByteArray& stored) {
    return stored.isEmpty() ? QByteArray() : qUncompress(stored);
}

StoredSession StoredSession::of(const SessionDocument& document) {
    StoredSession out;
    out.harness = document.harness;
    out.sessionID = document.sessionID;
    out.cwd = document.cwd;
    out.branch = document.branch;
    out.origin = document.origin;
    out.started = seconds(document.started);
    out.updated = seconds(document.updated);
    out.turnCount = static_cast<std::int64_t>(document.turns.size());
    // Every text cut once; the turns and the columns share the cut texts.
    std::vector<QString> cut, prompts, replies;
    cut.reserve(document.turns.size());
    for (const auto& turn : document.turns) {
        cut.push_back(Graphemes::left(turn.text, turnCharacters));
        (turn.role == "user" ? prompts : replies).push_back(cut.back());
    }
    const auto firstPrompt = std::find_if(document.turns.begin(), document.turns.end(),
                                          [](const auto& turn) { return turn.role == "user"; });
    out.opening = SessionIndex::oneLine(
        firstPrompt == document.turns.end() ? QString() : firstPrompt->text, 240);
    out.title = document.title && !document.title->isEmpty()
                    ? SessionIndex::oneLine(*document.title, 120)
                    : SessionIndex::oneLine(out.opening, 120);
    Column promptColumn, replyColumn;
    promptColumn.join(prompts);
    replyColumn.join(replies);
    const std::size_t n = std::min(keptTurns, document.turns.size());
    out.turns.reserve(n);
    std::size_t prompt = 0, reply = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const bool user = document.turns[i].role == "user";
        const Column& column = user ? promptColumn : replyColumn;
        const std::size_t place = user ? prompt++ : reply++;
        Turn turn;
        turn.role = document.turns[i].role;
        if (place < column.places.size())
            std::tie(turn.at, turn.length) = column.places[place];
        else
            turn.text = cut[i];
        out.turns.push_back(std::move(turn));
    }
    out.prompts = std::move(promptColumn.bytes);
    out.replies = std::move(replyColumn.bytes);
    out.storedPrompts = pack(out.prompts);
    out.storedReplies = pack(out.replies);
    return out;
}

#include "index/StoredSession.h"

#include "index/Graphemes.h"
#include "index/SessionIndex.h"

#include <algorithm>
#include <tuple>

namespace {

double seconds(const QDateTime& date) {
    return date.isValid() ? static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 : 0;
}

// One full-text column: the first 4000 characters of each text, joined by line feeds, stopping
// before the text that would bring the total past 200,000; with where each kept text lies. The
// texts come already cut, the later ones already joined (SessionTurns).
struct Column {
    QByteArray bytes;
    std::vector<std::pair<qint64, qint64>> places; // byte offset and length of each kept text

    void join(const std::vector<const QString*>& texts, const QByteArray& later) {
        qsizetype total = 0;
        for (const QString* text : texts) {
            const qsizetype length = Graphemes::count(*text);
            if (total + length > SessionTurns::columnCharacters)
                return;
            total += length;
            if (!places.empty())
                bytes += '\n';
            const QByteArray utf8 = text->toUtf8();
            places.emplace_back(bytes.size(), utf8.size());
            bytes += utf8;
        }
        // Each later text comes after a line feed, which the first text of all goes without.
        bytes += places.empty() ? later.mid(1) : later;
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
    out.turnCount = document.turns.count();
    std::vector<const QString*> prompts, replies;
    for (const auto& turn : document.turns)
        (turn.role == "user" ? prompts : replies).push_back(&turn.text);
    out.opening = document.turns.opening();
    out.title = document.title && !document.title->isEmpty()
                    ? SessionIndex::oneLine(*document.title, 120)
                    : SessionIndex::oneLine(out.opening, 120);
    Column promptColumn, replyColumn;
    promptColumn.join(prompts, document.turns.laterPrompts());
    replyColumn.join(replies, document.turns.laterReplies());
    const std::size_t n = document.turns.size();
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
            turn.text = document.turns[i].text;
        out.turns.push_back(std::move(turn));
    }
    out.prompts = std::move(promptColumn.bytes);
    out.replies = std::move(replyColumn.bytes);
    out.storedPrompts = pack(out.prompts);
    out.storedReplies = pack(out.replies);
    return out;
}

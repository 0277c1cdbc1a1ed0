#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

// One turn of a session: its role ("user" or another, such as "assistant") and its text.
struct SessionTurn {
    QString role;
    QString text;
    bool operator==(const SessionTurn&) const = default;
};

// A session's turns as far as the index keeps them, taken one at a time while a transcript is
// read: every turn is counted, the first 600 are kept with their texts cut to 4000 characters,
// and a later text only while its full-text column (the user turns', or the others') has room
// for it. So a transcript of any size costs what the index stores, never the whole file.
class SessionTurns {
public:
    static constexpr std::size_t keptTurns = 600;
    static constexpr qsizetype turnCharacters = 4000;
    static constexpr qsizetype columnCharacters = 200000;

    SessionTurns() = default;
    SessionTurns(std::initializer_list<SessionTurn> turns);
    SessionTurns(const std::vector<SessionTurn>& turns);

    void push_back(SessionTurn turn);
    void clear();

    // The kept turns: the first 600, in transcript order.
    std::size_t size() const { return kept_.size(); }
    bool empty() const { return kept_.empty(); }
    const SessionTurn& operator[](std::size_t i) const { return kept_[i]; }
    std::vector<SessionTurn>::const_iterator begin() const { return kept_.begin(); }
    std::vector<SessionTurn>::const_iterator end() const { return kept_.end(); }

    // Every turn taken.
    std::int64_t count() const { return count_; }
    // The first user turn on one line, at most 240 characters (empty without one); taken from
    // the whole text, before any cut.
    const QString& opening() const { return opening_; }
    // The texts after the first 600 turns that fit their column, as UTF-8, each after a line
    // feed: the user turns' and the others'.
    const QByteArray& laterPrompts() const { return prompts_.later; }
    const QByteArray& laterReplies() const { return replies_.later; }

    bool operator==(const SessionTurns&) const = default;

private:
    // A column's running total of characters; full from the first text that passed it, as no
    // later text joins after that one.
    struct Column {
        qsizetype total = 0;
        bool full = false;
        QByteArray later;
        bool operator==(const Column&) const = default;
    };

    std::vector<SessionTurn> kept_;
    std::int64_t count_ = 0;
    bool opened_ = false;
    QString opening_;
    Column prompts_;
    Column replies_;
};

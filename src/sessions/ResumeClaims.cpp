#include "sessions/ResumeClaims.h"

#include <map>
#include <mutex>

namespace ResumeClaims {

namespace {

using Steady = std::chrono::steady_clock;

struct Entry {
    quint64 token = 0;
    QString where;
    // Set once the holder let it go with a grace: it ends then, whoever holds the token.
    std::optional<Steady::time_point> until;
};

struct Table {
    std::mutex mutex;
    std::map<std::pair<QString, QString>, Entry> entries;
    quint64 next = 0;

    // The live entry of the conversation, an ended one dropped on the way.
    Entry* live(const std::pair<QString, QString>& key) {
        const auto found = entries.find(key);
        if (found == entries.end())
            return nullptr;
        if (found->second.until && *found->second.until <= Steady::now()) {
            entries.erase(found);
            return nullptr;
        }
        return &found->second;
    }

    // The entry the token holds, still in the holder's hands.
    std::map<std::pair<QString, QString>, Entry>::iterator held(quint64 token) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->second.token == token && !it->second.until)
                return it;
        return entries.end();
    }
};

Table& table() {
    static Table* instance = new Table; // read by blocking threads that may outlive main()
    return *instance;
}

} // namespace

Claim::Claim(Claim&& other) noexcept : token_(other.token_) {
    other.token_ = 0;
}

Claim& Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        release();
        token_ = other.token_;
        other.token_ = 0;
    }
    return *this;
}

Claim::~Claim() {
    release();
}

void Claim::release() {
    if (!token_)
        return;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (const auto found = t.held(token_); found != t.entries.end())
        t.entries.erase(found);
    token_ = 0;
}

void Claim::keepFor(std::chrono::milliseconds grace) {
    if (!token_)
        return;
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (const auto found = t.held(token_); found != t.entries.end())
        found->second.until = Steady::now() + grace;
    token_ = 0;
}

std::optional<Claim> take(const QString& harness, const QString& id, const QString& where) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const std::pair<QString, QString> key{harness, id};
    if (t.live(key))
        return std::nullopt;
    const quint64 token = ++t.next;
    t.entries[key] = Entry{token, where, std::nullopt};
    return Claim(token);
}

std::optional<QString> claimed(const QString& harness, const QString& id) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    if (const Entry* entry = t.live({harness, id}))
        return entry->where;
    return std::nullopt;
}

void settled(const QString& harness, const QString& id) {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    const auto found = t.entries.find({harness, id});
    // A claim still in its holder's hands is not done: its agent has not been started yet.
    if (found != t.entries.end() && found->second.until)
        t.entries.erase(found);
}

void clear() {
    Table& t = table();
    std::lock_guard lock(t.mutex);
    t.entries.clear();
}

} // namespace ResumeClaims

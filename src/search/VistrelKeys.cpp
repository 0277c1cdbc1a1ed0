/*
 * Decides what key the sync may use from three places: the state text in the defaults, the answers
 * in memory and the keyring. access asks them in that order and stops at the first that settles
 * it, so the keyring is read only for a saved key with no cached answer. save and remove change
 * the keyring first and touch the state and the cache only once that has worked. The mutex guards
 * just the map, so two threads that both miss may both read the keyring.
 */
#include "search/VistrelKeys.h"

#include "platform/SecretStore.h"

#include <map>
#include <mutex>

namespace VistrelKeys {

namespace {

std::mutex lock;
// Holds only key and unavailable answers.
std::map<VistrelSource::Case, Access>& answers() {
    static std::map<VistrelSource::Case, Access> held;
    return held;
}

std::optional<Access> cached(VistrelSource source) {
    std::lock_guard guard(lock);
    const auto found = answers().find(source.value());
    if (found == answers().end())
        return std::nullopt;
    return found->second;
}

// None erases the entry, so the next access for a saved key reads the keyring again.
void cache(VistrelSource source, const std::optional<Access>& answer) {
    std::lock_guard guard(lock);
    if (answer)
        answers()[source.value()] = *answer;
    else
        answers().erase(source.value());
}

SecretStore::Item item(VistrelSource source) {
    return {service, source.rawValue()};
}

} // namespace

QString stateKey(VistrelSource source) {
    return QStringLiteral("vistrelKey.") + source.rawValue();
}

std::optional<State> state(VistrelSource source, const UserDefaults& defaults) {
    const auto text = defaults.stringValue(stateKey(source));
    if (text == QStringLiteral("saved"))
        return State::saved;
    if (text == QStringLiteral("rejected"))
        return State::rejected;
    // Any other text counts as no state, and access then answers none without touching the
    // keyring.
    return std::nullopt;
}

Access access(VistrelSource source, const UserDefaults& defaults, const Reader& read) {
    const auto known = state(source, defaults);
    if (!known)
        return Access::none();
    // Checked before the cache, so a refused key is not handed out even if an answer is still held
    // in memory.
    if (*known == State::rejected)
        return Access::stopped();
    if (const auto answer = cached(source))
        return *answer;
    const Stored found = read ? read(source) : stored(source);
    switch (found.which) {
    case Stored::Case::key:
        cache(source, Access::withKey(found.key));
        return Access::withKey(found.key);
    case Stored::Case::missing: {
        // The key went from the keyring, so no key is saved any more.
        UserDefaults writable = defaults;
        writable.remove(stateKey(source));
        return Access::none();
    }
    // Not cached: the user may unlock the keyring at any time, so the next call asks again.
    case Stored::Case::locked:
        return Access::unavailable();
    case Stored::Case::refused:
        // Cached, unlike the locked case: later calls get this answer without asking the keyring,
        // until save, remove or markRejected replaces or drops it.
        cache(source, Access::unavailable());
        return Access::unavailable();
    }
    return Access::unavailable();
}

Stored stored(VistrelSource source) {
    const SecretStore::Read read = SecretStore::read(item(source));
    switch (read.status) {
    case SecretStore::Status::ok: {
        // Only valid UTF-8 text counts as a key.
        const QString key = QString::fromUtf8(read.secret);
        if (read.secret.isEmpty() || key.toUtf8() != read.secret)
            return {Stored::Case::missing, {}};
        return {Stored::Case::key, key};
    }
    case SecretStore::Status::notFound:
        return {Stored::Case::missing, {}};
    case SecretStore::Status::locked:
        return {Stored::Case::locked, {}};
    case SecretStore::Status::failed:
        return {Stored::Case::refused, {}};
    }
    return {Stored::Case::refused, {}};
}

bool save(const QString& key, VistrelSource source, UserDefaults defaults) {
    const SecretStore::Status status = SecretStore::write(
        item(source), key.toUtf8(),
        QStringLiteral("Pelm Corvane: ") + source.title() + QStringLiteral(" API key"));
    // A failed write leaves the state and the cached answer as they were.
    if (status != SecretStore::Status::ok)
        return false;
    defaults.setString(stateKey(source), QStringLiteral("saved"));
    cache(source, Access::withKey(key));
    return true;
}

bool remove(VistrelSource source, UserDefaults defaults) {
    const SecretStore::Status status = SecretStore::remove(item(source));
    // An entry that is not there counts as removed, so the state is still cleaned up. On other
    // failures the state stays, matching a key that may still be stored.
    if (status != SecretStore::Status::ok && status != SecretStore::Status::notFound)
        return false;
    defaults.remove(stateKey(source));
    cache(source, std::nullopt);
    return true;
}

// The key itself stays in the keyring, but access answers stopped until save writes a new state or
// remove clears it.
void markRejected(VistrelSource source, UserDefaults defaults) {
    defaults.setString(stateKey(source), QStringLiteral("rejected"));
    cache(source, std::nullopt);
}

void forgetAnswers() {
    std::lock_guard guard(lock);
    // Clears memory only; the saved states and the keyring entries remain.
    answers().clear();
}

} // namespace VistrelKeys

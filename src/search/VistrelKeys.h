#pragma once

#include "platform/UserDefaults.h"
#include "search/VistrelSource.h"

#include <QString>
#include <functional>
#include <optional>

// The user's API key for each deployment of the hosted agent service: the key in the desktop's
// keyring, and beside it a state in the user defaults ("vistrelKey.<source>") that says whether
// a key was saved and whether the service has refused it since. Answers for the sync are kept
// in memory for the life of the process. Every call may come from any thread; the keyring is
// never asked while the store's lock is held.
namespace VistrelKeys {

enum class State { saved, rejected };

// The answer for the sync.
struct Access {
    enum class Case { key, none, stopped, unavailable };
    Case which = Case::none;
    QString key; // with `key` only

    static Access withKey(const QString& key) { return {Case::key, key}; }
    static Access none() { return {Case::none, {}}; }
    static Access stopped() { return {Case::stopped, {}}; }
    static Access unavailable() { return {Case::unavailable, {}}; }
    bool operator==(const Access&) const = default;
};

// One keyring read.
struct Stored {
    enum class Case { key, missing, locked, refused };
    Case which = Case::missing;
    QString key;
    bool operator==(const Stored&) const = default;
};

using Reader = std::function<Stored(VistrelSource)>;

inline const QString service = QStringLiteral("com.pelm.corvane.menu-bar.vistrel");

QString stateKey(VistrelSource source);
std::optional<State> state(VistrelSource source,
                           const UserDefaults& defaults = UserDefaults::standard());
Access access(VistrelSource source, const UserDefaults& defaults = UserDefaults::standard(),
              const Reader& read = {});
Stored stored(VistrelSource source);
bool save(const QString& key, VistrelSource source,
          UserDefaults defaults = UserDefaults::standard());
bool remove(VistrelSource source, UserDefaults defaults = UserDefaults::standard());
void markRejected(VistrelSource source, UserDefaults defaults = UserDefaults::standard());

// Forgets the answers kept in memory, as a new process would start; for tests.
void forgetAnswers();

} // namespace VistrelKeys

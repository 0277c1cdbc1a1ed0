#pragma once

#include "platform/Json.h"

#include <functional>
#include <string>

// The stand-in's account, kept as one JSON document in an owner-only folder. Runs happen in
// parallel (onboarding creates keys at once), so every read and change holds an flock on
// "state.lock" and a change replaces the file atomically.
class StateStore {
public:
    // $PELM_STANDIN_HOME, else $XDG_STATE_HOME/pelm-standin, else ~/.local/state/pelm-standin.
    static std::string defaultFolder();

    explicit StateStore(std::string folder);
    // Another document of the same kind: "<name>.json" under "<name>.lock", made from `seed`
    // on first use.
    StateStore(std::string folder, std::string name, std::function<Json()> seed);

    const std::string& folder() const { return folder_; }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }

    // The state as it stands (seeded on first use).
    Json read();
    // Runs the change under the lock on a fresh read and saves what it leaves. The change may
    // throw; nothing is saved then.
    Json update(const std::function<void(Json& state)>& change);

    // Appends one line to a JSON-lines file in the folder (owner-only), under the lock.
    void appendLine(const std::string& name, const Json& line);

private:
    class Lock;
    void ensureFolder();
    Json loadLocked();
    void saveLocked(const Json& state);

    std::string folder_;
    std::string name_ = "state";
    std::function<Json()> seed_;
};

// Reads the whole file; false when it cannot be opened.
bool readFile(const std::string& path, std::string& bytes);
// Writes bytes to a file through an owner-only temporary in the same folder, then renames it.
void writeFileAtomically(const std::string& path, const std::string& bytes);
// Creates the folder and its missing parents as 0700.
void createPrivateFolder(const std::string& path);

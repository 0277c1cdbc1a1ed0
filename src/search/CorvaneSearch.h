#pragma once

#include "platform/UserDefaults.h"
#include "search/SearchShortcut.h"

#include <QString>
#include <functional>
#include <optional>

// Whether the search feature runs: the command bar with its global hot key, the session index it
// searches and the schedulers that keep that index current. It runs while the feature is
// available (the search flag) and the user has chosen it (the user default
// "corvaneSearchEnabled"). It also remembers whether the setup window was finished once, and
// holds the search shortcut's registration while the feature runs. Main thread only.
class CorvaneSearch {
public:
    static inline const QString enabledKey = QStringLiteral("corvaneSearchEnabled");
    static inline const QString setUpKey = QStringLiteral("corvaneSearchSetUp");

    // The command bar and the index as the switch drives them; the app gives the real ones.
    struct Bar {
        // Builds the bar once, reopens the index, registers the stored shortcut, starts the sync.
        std::function<void(bool hotKey)> install;
        // Stops all of it; with erasingIndex the index and the whole-list marks go too.
        std::function<void(bool erasingIndex)> uninstall;
        std::function<bool(const SearchShortcut&)> registerShortcut;
        std::function<void()> unregisterShortcut;
        // Deletes the index's database at its default place, closed first if it is open.
        std::function<void()> removeIndex;
    };

    struct Environment {
        std::function<bool()> available; // the search flag
        std::function<UserDefaults()> defaults;
    };

    CorvaneSearch();
    explicit CorvaneSearch(Environment environment);

    // The app's switch; its bar does nothing until the app sets one.
    static CorvaneSearch& shared();
    void setBar(Bar bar);

    bool isAvailable() const;
    bool isChosen() const;
    bool isEnabled() const;
    void setEnabled(bool on);
    // Brings the command bar in line with the flag and the choice.
    void apply();
    bool needsSetup() const;
    void finishSetup();
    // None clears the shortcut. While the feature runs a refused registration stores nothing,
    // keeps the earlier hot key and answers false.
    bool setShortcut(const std::optional<SearchShortcut>& shortcut);
    void pauseShortcut();
    void resumeShortcut();

    bool running() const { return running_; }

private:
    Environment env_;
    Bar bar_;
    bool running_ = false;
};

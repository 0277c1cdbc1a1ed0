/*
 * Checks which folders the sign-in watch looks at and when a new file in them leads to a refresh.
 * The fixture's callbacks read its plain fields, so a test steers the watch by changing a field
 * between two steps. File changes come from the real file system and are waited for, while the
 * delay before the check runs on a fake clock that the test moves.
 */
#include "companion/SignInFolderWatch.h"

#include "support/FakeScheduler.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The callbacks capture this and the scheduler is handed over by address, so a fixture must
// outlive its watch and must not move. The tests declare it first, so it is destroyed last.
struct Watched {
    QTemporaryDir home;
    FakeScheduler scheduler;
    bool signedOut = true;
    bool refreshing = false;
    int refreshes = 0;
    Environment cli;
    bool located = false;

    SignInFolderWatch::Services services(Environment environment = {}) {
        SignInFolderWatch::Services s;
        s.scheduler = &scheduler;
        s.home = home.path();
        s.environment = std::move(environment);
        // Null stands for a CLI that has not been located, which differs from a located one whose
        // variable is empty.
        s.cliEnvironment = [this]() -> const Environment* {
            return located ? &cli : nullptr;
        };
        s.signedOut = [this] {
            return signedOut;
        };
        s.refreshing = [this] {
            return refreshing;
        };
        s.refresh = [this] {
            ++refreshes;
        };
        return s;
    }
};

void write(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

} // namespace

TEST(SignInFolderWatch, TheUsersFolderFollowsTheLocatedCLIsConfigurationHome) {
    struct Case {
        const char* name;
        bool located;
        QString cli;
        QString app;
        QString expected; // below the home when relative
    };
    // An empty value counts as unset: the search goes from the CLI's environment to the app's and
    // then to .config below the home.
    const Case cases[] = {
        {"the CLI's own", true, "/cli-config", "/app-config", "/cli-config"},
        {"an empty one of the CLI's", true, "", "/app-config", "/app-config"},
        {"the app's before the CLI is found", false, "/cli-config", "/app-config", "/app-config"},
        {"none", false, "", "", ".config"},
    };
    for (const Case& c : cases) {
        Watched w;
        w.located = c.located;
        w.cli = {{"XDG_CONFIG_HOME", c.cli}};
        SignInFolderWatch watch(w.services({{"XDG_CONFIG_HOME", c.app}}));
        const QString base =
            c.expected.startsWith('/') ? c.expected : w.home.path() + '/' + c.expected;
        // The lists are compared in order, and the test creates none of these folders, so they are
        // named whether or not they exist.
        EXPECT_EQ(watch.folders(),
                  QStringList({base + "/pelm/corvane-users", w.home.path() + "/.cloudflared"}))
            << c.name;
    }
}

TEST(SignInFolderWatch, TheCheckWaitsForARunningRefreshAndIsDroppedOnceSignedIn) {
    Watched w;
    const QString folder = w.home.path() + "/.cloudflared";
    ASSERT_TRUE(QDir().mkpath(folder));
    SignInFolderWatch watch(w.services());
    watch.start();
    ASSERT_TRUE(watch.watchPaths().contains(folder));

    w.refreshing = true;
    write(folder + "/host-token");
    // The notice of a change comes through the event loop; moving the clock before the file is
    // listed could pass the delay before it was armed.
    ASSERT_TRUE(waitUntil([&] { return watch.files().size() == 1; }));
    w.scheduler.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(w.refreshes, 0);
    w.refreshing = false;
    // The check that came due during the refresh was put off, not lost: a further 1500 ms without
    // any new file brings the count from 0 to 1.
    w.scheduler.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(w.refreshes, 1);

    // Signed in meanwhile: the change only moves the baseline.
    write(folder + "/other-token");
    ASSERT_TRUE(waitUntil([&] { return watch.files().size() == 2; }));
    w.signedOut = false;
    w.scheduler.advance(std::chrono::milliseconds(1500));
    EXPECT_EQ(w.refreshes, 1);
    // An empty schedule tells a dropped check from one merely put off, which would still be
    // waiting here.
    EXPECT_EQ(w.scheduler.pending(), 0u);
}

#include "app/MoveToApplications.h"

#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

TEST(LaunchLocation, NeedsMoveTable) {
    const QString home = QStringLiteral("/home/ann");
    const std::pair<const char*, bool> cases[] = {
        {"/home/ann/Downloads/CorvaneMenuBar", true},
        {"/home/ann/DownloadsOld/CorvaneMenuBar", false},
        {"/home/bob/Downloads/CorvaneMenuBar", false},
        {"/home/ann/Desktop/x/CorvaneMenuBar", true},
        {"/home/ann/Documents/CorvaneMenuBar", true},
        {"/media/ann/USB/CorvaneMenuBar", true},
        {"/run/media/ann/USB/CorvaneMenuBar", true},
        {"/tmp/CorvaneMenuBar", true},
        {"/home/ann/Applications/CorvaneMenuBar", false},
        {"/usr/bin/CorvaneMenuBar", false},
        {"/private/var/folders/x/AppTranslocation/y/CorvaneMenuBar", true},
    };
    for (const auto& [path, moves] : cases)
        EXPECT_EQ(LaunchLocation::needsMove(QString::fromUtf8(path), home), moves) << path;
}

struct MoveRun {
    QStringList asked, alerts, started;
    bool answer = true;
    bool startWorks = true;
    int released = 0, terminated = 0;
    MoveToApplications::Hooks hooks() {
        return {[this](const QString& m, const QString&) {
                    asked << m;
                    return answer;
                },
                [this](const QString& m, const QString& i) { alerts << m + "|" + i; },
                [this](const QString& path) {
                    started << path;
                    return startWorks;
                },
                [this] {
                    ++terminated;
                }};
    }
    bool offer(const QString& path) {
        return MoveToApplications::offer(
            path, TestEnvironment::home(), [this] { ++released; }, hooks());
    }
};

QString makeApp(const QString& folder, const QByteArray& content) {
    QDir().mkpath(folder);
    const QString path = folder + "/CorvaneMenuBar";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

QByteArray contents(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(MoveToApplications, CopiesReplacesTheOldCopyAndStartsTheNewOne) {
    const QString home = TestEnvironment::home();
    const QString app = makeApp(home + "/Downloads", "new");
    makeApp(home + "/Applications", "old");
    MoveRun run;
    EXPECT_TRUE(run.offer(app));
    EXPECT_EQ(contents(home + "/Applications/CorvaneMenuBar"), "new");
    EXPECT_EQ(contents(app), "new");
    EXPECT_EQ(run.started, QStringList{home + "/Applications/CorvaneMenuBar"});
    EXPECT_EQ(run.released, 1);
    EXPECT_EQ(run.terminated, 1);
    EXPECT_FALSE(QDir(home + "/Applications").entryList(QDir::Files).join(",").contains(".new-"));
}

TEST(MoveToApplications, NotNowIsRememberedAndNeverAskedAgain) {
    const QString app = makeApp(TestEnvironment::home() + "/Downloads", "x");
    MoveRun run;
    run.answer = false;
    EXPECT_FALSE(run.offer(app));
    EXPECT_FALSE(run.offer(app));
    EXPECT_EQ(run.asked.size(), 1);
    EXPECT_EQ(UserDefaults::standard().boolValue("declinedMoveToApplications"), true);
}

TEST(MoveToApplications, AFailedStartStaysRunningAndSaysSo) {
    const QString home = TestEnvironment::home();
    const QString app = makeApp(home + "/Downloads", "x");
    MoveRun run;
    run.startWorks = false;
    EXPECT_FALSE(run.offer(app));
    EXPECT_EQ(run.terminated, 0);
    ASSERT_EQ(run.alerts.size(), 1);
    EXPECT_TRUE(run.alerts[0].startsWith("Couldn't move Pelm Corvane|"));
    EXPECT_TRUE(run.alerts[0].endsWith("Drag it into your Applications folder yourself."));
    // Not declined: the offer comes again next time.
    EXPECT_FALSE(UserDefaults::standard().boolValue("declinedMoveToApplications").value_or(false));
}

TEST(MoveToApplications, AFailedCopyKeepsTheInstalledCopy) {
    const QString home = TestEnvironment::home();
    makeApp(home + "/Applications", "old");
    MoveRun run;
    EXPECT_FALSE(run.offer(home + "/Downloads/missing/CorvaneMenuBar"));
    EXPECT_EQ(contents(home + "/Applications/CorvaneMenuBar"), "old");
    EXPECT_EQ(run.released, 0);
    EXPECT_EQ(run.alerts.size(), 1);
}

TEST(MoveToApplications, PlacesThatNeedNoMoveAskNothing) {
    MoveRun run;
    EXPECT_FALSE(run.offer("/usr/bin/CorvaneMenuBar"));
    EXPECT_TRUE(run.asked.isEmpty());
}

} // namespace

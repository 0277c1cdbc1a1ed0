#include "support/StandInLog.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

QString firstHome;

TEST(TestSupport, EachTestHasAFreshHome) {
    firstHome = TestEnvironment::home();
    EXPECT_EQ(QDir::homePath(), firstHome);
    EXPECT_TRUE(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")).startsWith(firstHome));
    TestEnvironment::setEnv("PELM_CORVANE_STATE_DIR", "/nowhere");
}

TEST(TestSupport, EnvironmentIsRestoredBetweenTests) {
    EXPECT_NE(TestEnvironment::home(), firstHome);
    EXPECT_FALSE(QDir(firstHome).exists());
    EXPECT_EQ(std::getenv("PELM_CORVANE_STATE_DIR"), nullptr);
}

TEST(TestSupport, WaitUntilPumpsEvents) {
    bool fired = false;
    QTimer::singleShot(20, [&] { fired = true; });
    EXPECT_TRUE(waitUntil([&] { return fired; }));
    EXPECT_FALSE(waitUntil([] { return false; }, std::chrono::milliseconds(30)));
}

TEST(TestSupport, StandInLogLeavesALineStillBeingWritten) {
    const QString folder = TestEnvironment::home();
    EXPECT_TRUE(StandInLog::records(folder).empty());
    QFile log(folder + "/invocations.jsonl");
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("{\"event\":\"start\",\"pid\":7}\n{\"event\":\"fin");
    log.close();
    const std::vector<Json> records = StandInLog::records(folder);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].find("pid")->toInteger(), 7);
    EXPECT_FALSE(StandInLog::bytes(folder).contains("fin"));
}

} // namespace

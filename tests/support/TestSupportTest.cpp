#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QDir>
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

} // namespace

#include "platform/Blocking.h"
#include "support/TestEnvironment.h"

#include <chrono>
#include <gtest/gtest.h>

#ifdef CORVANE_TEST_GUI
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    TestEnvironment::install();
    TestApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Pelm"));
    app.setApplicationName(QStringLiteral("CorvaneTests"));
    const int failed = RUN_ALL_TESTS();
    // A job a test left running (the scan that follows a restart, say) would read statics the
    // process destroys as it ends, as the app's quit waits for them too.
    Blocking::settle(std::chrono::seconds(20));
    return failed;
}

#include "support/TestEnvironment.h"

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
    return RUN_ALL_TESTS();
}

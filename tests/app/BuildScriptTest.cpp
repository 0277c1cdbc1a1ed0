// scripts/build, run from a copy beside a small CMake project that counts its configure runs: a
// configured folder is configured again only when its settings changed or ninja finds a CMake
// input changed.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// With no languages enabled the project needs no compiler. The append runs at configure time and
// leaves one line per run, while the made file appears only when the target is built.
const QString project = R"(cmake_minimum_required(VERSION 3.25)
project(counted NONE)
file(APPEND ${CMAKE_BINARY_DIR}/configured "x\n")
add_custom_target(made ALL COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/made)
)";

void write(const QString& path, const QString& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
}

TEST(BuildScript, ConfiguresOnlyAFolderNotConfiguredOrWithOtherSettings) {
    const QString tree = TestEnvironment::home() + "/tree";
    QDir().mkpath(tree + "/scripts");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("CORVANE_SOURCE_DIR") + "/scripts/build",
                            tree + "/scripts/build"));
    write(tree + "/CMakeLists.txt", project);
    // Counts the configure runs so far; a missing file counts as none.
    const auto configured = [&] {
        QFile file(tree + "/build/configured");
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    const auto build = [&](const QString& type = QString()) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited build folder would send the output away from tree/build, where the checks
        // look.
        environment.remove("CORVANE_BUILD_DIR");
        if (!type.isEmpty())
            environment.insert("CORVANE_BUILD_TYPE", type);
        process.setProcessEnvironment(environment);
        // Merged so that a failure's message also holds what the script wrote to its error stream.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start("bash", {tree + "/scripts/build"});
        EXPECT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAll().toStdString();
        // Shows that the script went on to build, not only to configure.
        EXPECT_TRUE(QFile::exists(tree + "/build/made"));
    };

    build();
    EXPECT_EQ(configured(), 1);
    build();
    EXPECT_EQ(configured(), 1) << "a folder built with the same settings";
    // The added line changes nothing in the project itself; the file merely becomes newer than the
    // generated ninja file.
    write(tree + "/CMakeLists.txt", project + "# changed\n");
    build();
    EXPECT_EQ(configured(), 2) << "a CMake input changed: ninja configures";
    build("Debug");
    EXPECT_EQ(configured(), 3) << "other settings";
    // Debug again: the settings are compared with the last run's, so the count stays at 3.
    build("Debug");
    EXPECT_EQ(configured(), 3);
    // Leaves the rest of the configured folder in place, so the folder's existence alone must not
    // pass for a finished configure.
    ASSERT_TRUE(QFile::remove(tree + "/build/build.ninja"));
    build("Debug");
    EXPECT_EQ(configured(), 4) << "a folder whose configure did not finish";
}

} // namespace

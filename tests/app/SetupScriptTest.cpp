// scripts/setup, run from a copy of the tree's scripts and npm locks with a stand-in npm on PATH
// (every Debian package reported installed), so that nothing is fetched and the tree is untouched.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

const QStringList npmFolders = {"src/resources/deep-search/engine", "tests/npm"};

void writeProgram(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct Ran {
    int status = -1;
    QString output;
};

// The tree's setup in a copy at home/tree, run with the stand-in npm whose `ci` runs the script.
Ran setUp(const QByteArray& ci) {
    const QString source = qEnvironmentVariable("CORVANE_SOURCE_DIR");
    const QString tree = TestEnvironment::home() + "/tree";
    QDir().mkpath(tree + "/scripts/packages");
    EXPECT_TRUE(QFile::copy(source + "/scripts/setup", tree + "/scripts/setup"));
    for (const QString& list : QDir(source + "/scripts/packages").entryList({"*.txt"}))
        EXPECT_TRUE(
            QFile::copy(source + "/scripts/packages/" + list, tree + "/scripts/packages/" + list));
    for (const QString& folder : npmFolders) {
        QDir().mkpath(tree + "/" + folder);
        EXPECT_TRUE(QFile::copy(source + "/" + folder + "/package-lock.json",
                                tree + "/" + folder + "/package-lock.json"));
    }
    const QString bin = TestEnvironment::home() + "/bin";
    writeProgram(bin + "/dpkg-query", "#!/bin/sh\necho 'install ok installed'\n");
    writeProgram(bin + "/npm", "#!/bin/sh\n[ \"$1\" = ci ] || exit 0\n" + ci);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", bin + ":/usr/bin:/bin");
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("bash", {tree + "/scripts/setup"});
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

bool installed(const QString& folder) {
    return QFile::exists(TestEnvironment::home() + "/tree/" + folder +
                         "/node_modules/.corvane-lock");
}

// A registry download cut short fails npm ci now and then: setup tries again and the packages
// are installed; an install that keeps failing is given up in one line, and setup goes on.
TEST(SetupScript, TriesAFailedNpmInstallAgainAndGivesUpInOneLine) {
    const struct {
        const char* name;
        QByteArray ci;
        bool installs;
    } cases[] = {
        {"fails once",
         "[ -e tried ] || { : > tried; echo 'invalid json response body' >&2; exit 1; }\n"
         "mkdir -p node_modules\n",
         true},
        {"always fails", "exit 1\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestEnvironment::home() + "/tree").removeRecursively();
        const Ran ran = setUp(c.ci);
        EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
        for (const QString& folder : npmFolders) {
            EXPECT_EQ(installed(folder), c.installs) << folder.toStdString();
            EXPECT_EQ(ran.output.count(folder + " not installed"), c.installs ? 0 : 1)
                << ran.output.toStdString();
        }
    }
}

} // namespace

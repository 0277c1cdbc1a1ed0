// scripts/setup, run from a copy of the tree's scripts and npm locks with a stand-in npm on PATH
// (every Debian package reported installed), so that nothing is fetched and the tree is untouched.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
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

// The tree's setup in a copy at home/tree, run with the stand-in npm whose `ci` runs the script;
// with no npm, on a PATH of the few tools setup needs and stand-ins for apt-get and sudo.
Ran setUp(const QByteArray& ci, bool withNpm = true) {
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
    QString path = bin + ":/usr/bin:/bin";
    if (withNpm) {
        writeProgram(bin + "/npm", "#!/bin/sh\n[ \"$1\" = ci ] || exit 0\n" + ci);
    } else {
        for (const char* tool : {"bash", "cat", "sed", "tr", "grep", "sort", "id", "sha256sum",
                                 "cut", "dirname", "env"})
            QFile::link(QStandardPaths::findExecutable(tool), bin + "/" + tool);
        writeProgram(bin + "/apt-get", "#!/bin/sh\necho \"$*\" >> \"$HOME/apt-calls\"\n");
        writeProgram(bin + "/sudo", "#!/bin/sh\nexec \"$@\"\n");
        path = bin;
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", path);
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

// A machine that has every package but npm may never have read its package lists: setup reads
// them before it installs npm.
TEST(SetupScript, ReadsThePackageListsBeforeInstallingNpm) {
    const Ran ran = setUp("", false);
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    QFile calls(TestEnvironment::home() + "/apt-calls");
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly)) << ran.output.toStdString();
    const QStringList lines = QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines[0].startsWith("update")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("install") && lines[1].contains("npm")) << lines[1].toStdString();
}

} // namespace

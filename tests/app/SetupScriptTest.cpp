// scripts/setup, run from a copy of the tree's scripts and npm locks with stand-ins for dpkg-query
// and npm on PATH (or npm itself on a local package), so that nothing is fetched and the tree is
// untouched.
#include "support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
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

// Every package installed: the stand-in answers for each name it is asked about.
const QByteArray allInstalled =
    "#!/bin/sh\nshift 2\nfor p; do echo \"$p install ok installed\"; done\n";

// The tree's scripts and package lists in a copy at home/tree, with its npm folders' locks (or
// none, for a caller that writes its own).
void copyTree(bool locks = true) {
    const QString source = qEnvironmentVariable("CORVANE_SOURCE_DIR");
    const QString tree = TestEnvironment::home() + "/tree";
    QDir().mkpath(tree + "/scripts/packages");
    EXPECT_TRUE(QFile::copy(source + "/scripts/setup", tree + "/scripts/setup"));
    for (const QString& list : QDir(source + "/scripts/packages").entryList({"*.txt"}))
        EXPECT_TRUE(
            QFile::copy(source + "/scripts/packages/" + list, tree + "/scripts/packages/" + list));
    for (const QString& folder : npmFolders) {
        QDir().mkpath(tree + "/" + folder);
        if (locks) {
            EXPECT_TRUE(QFile::copy(source + "/" + folder + "/package-lock.json",
                                    tree + "/" + folder + "/package-lock.json"));
        }
    }
}

// The copy's setup, building into home/tree/build, with the stand-in dpkg-query and the
// environment given.
Ran runSetUp(const QString& path, const QByteArray& dpkg,
             QProcessEnvironment environment = QProcessEnvironment::systemEnvironment()) {
    const QString tree = TestEnvironment::home() + "/tree";
    writeProgram(TestEnvironment::home() + "/bin/dpkg-query", dpkg);
    environment.insert("PATH", path);
    environment.insert("CORVANE_BUILD_DIR", tree + "/build");
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start("bash", {tree + "/scripts/setup"});
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

// The tree's setup run with the stand-in npm whose `ci` runs the script; with no npm, on a PATH
// of the few tools setup needs and stand-ins for apt-get and sudo.
Ran setUp(const QByteArray& ci, bool withNpm = true, const QByteArray& dpkg = allInstalled) {
    copyTree();
    const QString bin = TestEnvironment::home() + "/bin";
    QDir().mkpath(bin);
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
    return runSetUp(path, dpkg);
}

QStringList aptCalls() {
    QFile calls(TestEnvironment::home() + "/apt-calls");
    if (!calls.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts);
}

bool installed(const QString& folder) {
    return QFile::exists(TestEnvironment::home() + "/tree/" + folder +
                         "/node_modules/.corvane-lock");
}

// A registry download cut short fails npm ci now and then: setup tries again and the packages
// are installed, with npm's complaint unseen; an install that keeps failing is given up in one
// line followed by npm's last complaint, and setup goes on.
TEST(SetupScript, TriesAFailedNpmInstallAgainAndGivesUpInOneLine) {
    const QString shortRead = "invalid json response body";
    const QString untrusted = "reason: self-signed certificate in certificate chain";
    const struct {
        const char* name;
        QByteArray ci;
        bool installs;
    } cases[] = {
        {"fails once",
         "[ -e tried ] || { : > tried; echo '" + shortRead.toUtf8() +
             "' >&2; exit 1; }\nmkdir -p node_modules\n",
         true},
        {"always fails", "echo 'npm ERR! " + untrusted.toUtf8() + "' >&2\nexit 1\n", false},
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
        EXPECT_FALSE(ran.output.contains(shortRead)) << ran.output.toStdString();
        EXPECT_EQ(ran.output.count(untrusted), c.installs ? 0 : npmFolders.size())
            << ran.output.toStdString();
    }
}

// A machine that has every package but npm may never have read its package lists: setup reads
// them before it installs npm.
TEST(SetupScript, ReadsThePackageListsBeforeInstallingNpm) {
    const Ran ran = setUp("", false);
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    const QStringList lines = aptCalls();
    ASSERT_EQ(lines.size(), 2) << lines.join(" | ").toStdString() << ran.output.toStdString();
    EXPECT_TRUE(lines[0].startsWith("update")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].contains("install") && lines[1].contains("npm")) << lines[1].toStdString();
}

// Only what dpkg does not report installed is installed: a package it does not know and one
// removed with its settings kept.
TEST(SetupScript, InstallsOnlyThePackagesNotInstalled) {
    const Ran ran = setUp("", false,
                          "#!/bin/sh\nshift 2\nfor p; do case $p in\n"
                          "  tmux) echo 'dpkg-query: no packages found matching tmux' >&2 ;;\n"
                          "  zsh) echo 'zsh deinstall ok config-files' ;;\n"
                          "  *) echo \"$p install ok installed\" ;;\n"
                          "esac; done\n");
    EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
    const QStringList lines = aptCalls();
    ASSERT_GE(lines.size(), 2) << ran.output.toStdString();
    EXPECT_TRUE(lines[1].startsWith("install") && lines[1].endsWith(" tmux zsh"))
        << lines.join(" | ").toStdString() << ran.output.toStdString();
}

// npm and the peers' install scripts run in a home of the build's: the home of whoever runs
// setup, and the XDG folders in it, stay as they were, while that person's npm settings still
// count (here one that turns install scripts off).
TEST(SetupScript, LeavesTheHomeOfWhoeverRunsItAsItWas) {
    const QString npm = QStandardPaths::findExecutable("npm");
    if (npm.isEmpty())
        GTEST_SKIP() << "npm is not installed (scripts/setup installs it)";
    const struct {
        const char* name;
        QByteArray npmrc;
        bool scriptRuns;
    } cases[] = {{"no settings", {}, true}, {"scripts turned off", "ignore-scripts=true\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(TestEnvironment::home() + "/tree").removeRecursively();
        copyTree(false);
        // A test peer from a folder of the tree, whose install script writes where the real
        // peers' programs keep their logs, state and caches.
        const QString peers = TestEnvironment::home() + "/tree/tests/npm";
        writeProgram(peers + "/package.json",
                     R"({"name":"peers","private":true,"dependencies":{"writer":"file:writer"}})");
        writeProgram(peers + "/package-lock.json", R"({"name":"peers","lockfileVersion":3,
            "requires":true,"packages":{"":{"name":"peers","dependencies":{"writer":"file:writer"}},
            "writer":{"name":"writer","version":"1.0.0","hasInstallScript":true},
            "node_modules/writer":{"resolved":"writer","link":true}}})");
        writeProgram(
            peers + "/writer/package.json",
            R"({"name":"writer","version":"1.0.0","scripts":{"postinstall":"node run.js"}})");
        writeProgram(peers + "/writer/run.js", R"(
            const fs = require('fs'), os = require('os'), path = require('path');
            const home = os.homedir(), env = process.env;
            for (const dir of [path.join(env.XDG_DATA_HOME || home + '/.local/share', 'writer/log'),
                               path.join(env.XDG_STATE_HOME || home + '/.local/state', 'writer'),
                               path.join(home, '.bun/install/cache')])
                fs.mkdirSync(dir, {recursive: true});
            fs.writeFileSync(path.join(home, 'writer-ran'), '');
        )");

        const QString person = TestEnvironment::home() + "/person";
        QDir(person).removeRecursively();
        QDir().mkpath(person + "/.config");
        if (!c.npmrc.isEmpty())
            writeProgram(person + "/.npmrc", c.npmrc);
        const auto listing = [&person] {
            QStringList all;
            QDirIterator it(person, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                all << it.next();
            all.sort();
            return all;
        };
        const QStringList before = listing();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", person);
        environment.insert("XDG_CONFIG_HOME", person + "/.config");
        environment.insert("XDG_DATA_HOME", person + "/.local/share");
        environment.insert("XDG_STATE_HOME", person + "/.local/state");
        environment.insert("XDG_CACHE_HOME", person + "/.cache");
        environment.insert("BUN_INSTALL", person + "/.bun");
        environment.insert("npm_config_update_notifier", "false");
        environment.remove("npm_config_userconfig");
        const Ran ran =
            runSetUp(TestEnvironment::home() + "/bin:" + QFileInfo(npm).path() + ":/usr/bin:/bin",
                     allInstalled, environment);
        EXPECT_EQ(ran.status, 0) << ran.output.toStdString();
        EXPECT_TRUE(installed("tests/npm")) << ran.output.toStdString();
        EXPECT_EQ(listing(), before) << ran.output.toStdString();
        EXPECT_EQ(QFile::exists(TestEnvironment::home() + "/tree/build/npm-home/writer-ran"),
                  c.scriptRuns);
    }
}

} // namespace

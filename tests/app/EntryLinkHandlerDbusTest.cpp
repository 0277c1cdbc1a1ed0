#include "app/EntryRun.h"
#include "platform/PrivateFiles.h"
#include "policy/PolicyTestRoot.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// The start registers the app as its links' handler, reading what stands there only when it is a
// regular file.

namespace {

using namespace EntryRun;

// What stands where the app registers as the handler of its links is read only when it is a
// regular file: a FIFO at the handler list or at the app's desktop entry holds neither the start
// nor the lock, and stays as it was.
TEST(Entry, AFIFOAtTheLinkHandlerFilesHoldsNeitherTheStartNorTheLock) {
    PolicyTestRoot root;
    const QString list = qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list";
    const QString entry =
        qEnvironmentVariable("XDG_DATA_HOME") + "/applications/com.pelm.corvane.menu-bar.desktop";
    for (const QString& fifo : {list, entry}) {
        QFile::remove(list);
        QFile::remove(entry);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(fifo).path()));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const auto env = childEnvironment(root.root());
        RunningApp app({}, env);
        ASSERT_TRUE(app.says("menu-bar")) << fifo.toStdString();
        EXPECT_EQ(runOnce({}, env).status, 0); // forwarded to the running copy
        EXPECT_TRUE(app.says("reopen"));
        EXPECT_EQ(runOnce({"--quit"}, env).status, 0);
        int status = -1;
        EXPECT_TRUE(app.finished(&status));
        EXPECT_EQ(status, 0);
        struct stat info {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << fifo.toStdString();
    }
}

// A handler list kept in a dotfiles folder and linked into place: the app's start adds its line to
// the link's target, which keeps its mode, and the link stays a link.
TEST(Entry, TheStartRegistersTheLinkHandlerThroughALinkedList) {
    PolicyTestRoot root;
    const QString list = qEnvironmentVariable("XDG_CONFIG_HOME") + "/mimeapps.list";
    const QString target = TestEnvironment::home() + "/dotfiles/mimeapps.list";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(list).path()));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Default Applications]\ntext/html=browser.desktop\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0644), 0);
    QFile::remove(list);
    ASSERT_TRUE(QFile::link(target, list));
    const auto env = childEnvironment(root.root());
    RunningApp app({}, env);
    ASSERT_TRUE(app.says("menu-bar"));
    EXPECT_EQ(runOnce({"--quit"}, env).status, 0);
    int status = -1;
    EXPECT_TRUE(app.finished(&status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(QFileInfo(list).symLinkTarget(), target);
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        file.readAll().contains("x-scheme-handler/corvane=com.pelm.corvane.menu-bar.desktop"));
    EXPECT_EQ(PrivateFiles::modeOf(target), mode_t(0644));
}

} // namespace

/*
 * Checks how LinkHandler::ensureRegistered makes the app the desktop's handler for corvane: links.
 * The call works on two files: a desktop entry under the data folder's applications, and the
 * default handler line in mimeapps.list in the config folder. The tests lay out these files in the
 * test's home, make the call with some executable's path and read the files back, comparing bytes,
 * modes and links. They count on a home that holds neither file at the start, since some of them
 * check what is created from nothing.
 */
#include "app/LinkHandler.h"

#include "platform/PrivateFiles.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// A file that is missing or can't be opened reads as empty, so a check on its content fails rather
// than the read.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, and replaces what the file held, since WriteOnly truncates.
void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

TEST(LinkHandler, RegistersOnceAndKeepsOtherDefaults) {
    const QString data = TestEnvironment::home() + "/data";
    const QString config = TestEnvironment::home() + "/config";
    write(config + "/mimeapps.list",
          "[Default Applications]\ntext/html=browser.desktop\n\n[Added Associations]\nx=y;\n");
    // The list is the desktop's, not ours: it keeps its mode.
    const auto shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(config + "/mimeapps.list", shared));
    // The folder name has a space in it, which is what forces the quotes around the path in the
    // Exec line checked below.
    ASSERT_TRUE(LinkHandler::ensureRegistered("/opt/Pelm Corvane/CorvaneMenuBar", data, config));
    // Owner read and write make 6, group and others read make 4 each: the mode set above, still
    // there after the list was rewritten.
    EXPECT_EQ(PrivateFiles::modeOf(config + "/mimeapps.list"), mode_t(0644));
    // A second call with the same path must change nothing: the comparison below is of the whole
    // list, so a handler line added twice would fail it.
    ASSERT_TRUE(LinkHandler::ensureRegistered("/opt/Pelm Corvane/CorvaneMenuBar", data, config));
    // The new line goes right under the group's heading, ahead of the defaults already there, and
    // the other group stays byte for byte.
    EXPECT_EQ(readAll(config + "/mimeapps.list"),
              "[Default Applications]\nx-scheme-handler/corvane=com.pelm.corvane.menu-bar.desktop\n"
              "text/html=browser.desktop\n\n[Added Associations]\nx=y;\n");
    const QByteArray entry = readAll(data + "/applications/com.pelm.corvane.menu-bar.desktop");
    EXPECT_TRUE(entry.contains("Exec=\"/opt/Pelm Corvane/CorvaneMenuBar\" %u\n"));
    EXPECT_TRUE(entry.contains("MimeType=x-scheme-handler/corvane;\n"));
}

TEST(LinkHandler, LeavesAnotherHandlerAndAForeignEntryAlone) {
    const QString data = TestEnvironment::home() + "/data";
    const QString config = TestEnvironment::home() + "/config";
    const QByteArray list = "[Default Applications]\nx-scheme-handler/corvane=other.desktop\n";
    write(config + "/mimeapps.list", list);
    // Another app as the default is the user's choice and no failure: the call gives true and
    // leaves the list untouched.
    EXPECT_TRUE(LinkHandler::ensureRegistered("/usr/bin/CorvaneMenuBar", data, config));
    EXPECT_EQ(readAll(config + "/mimeapps.list"), list);

    const QString entry = data + "/applications/com.pelm.corvane.menu-bar.desktop";
    // Puts a file under the app's own entry name whose content is not the app's. Now the call
    // gives false and must not overwrite it, though the list still names the other handler as
    // before.
    write(entry, "[Desktop Entry]\nExec=somebody-else\n");
    EXPECT_FALSE(LinkHandler::ensureRegistered("/usr/bin/CorvaneMenuBar", data, config));
    EXPECT_EQ(readAll(entry), "[Desktop Entry]\nExec=somebody-else\n");
}

// Neither the list nor its folder exists here, so the call has to make both; the list then holds
// the heading and the one line.
TEST(LinkHandler, CreatesTheListWhenThereIsNone) {
    const QString config = TestEnvironment::home() + "/config";
    ASSERT_TRUE(LinkHandler::ensureRegistered("/usr/bin/CorvaneMenuBar",
                                              TestEnvironment::home() + "/data", config));
    EXPECT_EQ(
        readAll(config + "/mimeapps.list"),
        "[Default Applications]\nx-scheme-handler/corvane=com.pelm.corvane.menu-bar.desktop\n");
}

// A list kept in a dotfiles folder and linked into place: the line goes into the link's target,
// which keeps its mode, and the link stays. A link that leads nowhere is left as it is.
TEST(LinkHandler, WritesThroughALinkedListToItsTarget) {
    const QString data = TestEnvironment::home() + "/data";
    const QString config = TestEnvironment::home() + "/config";
    const QString list = config + "/mimeapps.list";
    const QString target = TestEnvironment::home() + "/dotfiles/desktop/mimeapps.list";
    write(target, "[Default Applications]\ntext/html=browser.desktop\n");
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(QDir().mkpath(config));
    // The link is relative, so it counts from the folder it lies in: from config up to the home,
    // then down into dotfiles. Resolved against the working directory it would miss the target.
    ASSERT_TRUE(QFile::link("../dotfiles/desktop/mimeapps.list", list));

    ASSERT_TRUE(LinkHandler::ensureRegistered("/usr/bin/CorvaneMenuBar", data, config));
    // Replacing the list by renaming a new file over it would turn the link into a plain file, and
    // this check would fail.
    EXPECT_EQ(QFileInfo(list).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    EXPECT_EQ(PrivateFiles::modeOf(target), mode_t(0644));
    EXPECT_EQ(readAll(target),
              "[Default Applications]\nx-scheme-handler/corvane=com.pelm.corvane.menu-bar.desktop\n"
              "text/html=browser.desktop\n");
    // No temporary is left beside the target or the link.
    EXPECT_EQ(QDir(QFileInfo(target).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"mimeapps.list"});
    // Folders and system entries are listed too, so that nothing of any kind can stay beside the
    // link unseen; the dot entries are left out because they are in every folder.
    EXPECT_EQ(QDir(config).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot |
                                     QDir::System),
              QStringList{"mimeapps.list"});

    ASSERT_TRUE(QFile::remove(list));
    // QFile::link does not need its target to exist, so this makes a dangling link.
    ASSERT_TRUE(QFile::link(TestEnvironment::home() + "/nowhere/mimeapps.list", list));
    EXPECT_FALSE(LinkHandler::ensureRegistered("/usr/bin/CorvaneMenuBar", data, config));
    EXPECT_TRUE(QFileInfo(list).isSymLink());
    // Looks for the folder rather than the file: not even the parent of the missing target may be
    // created.
    EXPECT_FALSE(QFileInfo::exists(TestEnvironment::home() + "/nowhere"));
}

// Installed on the desktop's data path, the app's own entry answers the links: ours would hide it.
// So it is with an install that carries no resources folder (a build without the engine).
TEST(LinkHandler, AnInstalledCopyKeepsToItsOwnEntry) {
    const QString data = TestEnvironment::home() + "/data";
    const QString config = TestEnvironment::home() + "/config";
    const QString prefix = TestEnvironment::home() + "/usr";
    // The desktop looks for entries in the applications folder below each path in XDG_DATA_DIRS,
    // so the entry written next counts as installed.
    TestEnvironment::setEnv("XDG_DATA_DIRS", (prefix + "/share").toStdString());
    const QString installed = prefix + "/share/applications/com.pelm.corvane.menu-bar.desktop";
    write(installed, "[Desktop Entry]\nExec=" + prefix.toUtf8() + "/bin/corvane %u\n");
    const QString leftover = data + "/applications/com.pelm.corvane.menu-bar.desktop";
    // This executable is not the one that the installed entry runs, so it gets an entry of its own
    // in the user's data folder. That leaves the file which the next call has to clear away.
    ASSERT_TRUE(LinkHandler::ensureRegistered("/elsewhere/CorvaneMenuBar", data, config));
    ASSERT_TRUE(QFile::exists(leftover));

    // Now the path is the one in the installed entry's Exec line. The user's entry goes, the
    // installed one stays, and the list still names the handler, since both entries share one file
    // name.
    ASSERT_TRUE(LinkHandler::ensureRegistered(prefix + "/bin/corvane", data, config));
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(installed));
    EXPECT_TRUE(readAll(config + "/mimeapps.list")
                    .contains("x-scheme-handler/corvane=com.pelm.corvane.menu-bar.desktop\n"));

    // Off the desktop's path it is found nowhere, so the copy registers as any other.
    TestEnvironment::setEnv("XDG_DATA_DIRS", "/usr/share");
    ASSERT_TRUE(LinkHandler::ensureRegistered(prefix + "/bin/corvane", data, config));
    // The same executable as before now gets a user entry again: what decides is whether an
    // installed entry is found, not where the program lies.
    EXPECT_TRUE(readAll(leftover).contains("Exec=" + prefix.toUtf8() + "/bin/corvane %u\n"));
}

} // namespace

/*
 * Checks starting the app at login, by two mechanisms and under a managed policy. LoginService
 * writes a systemd user unit and switches it on or off with "--user" commands; LoginItem prefers a
 * desktop autostart entry and falls back to that unit. Each test first sets up a PolicyTestRoot
 * and a LoginTestSetup, which supply the policy, the file paths and a record of the commands
 * issued. The tests then compare files, commands in their order, and errors, which errorOf turns
 * into text.
 */
#include "app/LoginService.h"

#include "LoginTestSetup.h"
#include "app/AutostartService.h"
#include "app/LoginError.h"
#include "app/LoginItem.h"
#include "platform/UserDefaults.h"
#include "policy/PolicyAccess.h"
#include "policy/PolicyTestRoot.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using PL = PropertyList;
const QString unit = "com.pelm.corvane.menu-bar.service";

QString read(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// Writes a policy with the given login choice: "user" leaves it to the user, "enabled" and
// "disabled" fix it. The revision lets two policies differ although their choice is the same.
void managedPolicy(PolicyTestRoot& root, const char* login, const char* revision = "r1") {
    root.writePolicy({{"SchemaVersion", PL::integer(1)},
                      {"Revision", PL::string(revision)},
                      {"AppLaunchAtLogin", PL::string(login)}});
}

QString errorOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const LoginError& error) {
        return error.errorDescription.value_or("<none>");
    } catch (const PolicyDenied&) {
        return "PolicyDenied";
    }
    return "<no error>";
}

TEST(LoginService, WritesAnOwnerOnlyUnitAndEnablesIt) {
    PolicyTestRoot root;
    LoginTestSetup login;
    LoginService::enable(std::nullopt);
    const QString text = read(login.setup().unitFile);
    // In a unit file % begins a specifier, so the folder 100% has to be written 100%%; the quotes
    // keep the path with its space one word.
    EXPECT_TRUE(text.contains(R"(ExecStart="/opt/Pelm Corvane/100%%/CorvaneMenuBar")"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("X-PelmCorvaneManaged=true"));
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(login.setup().unitFile).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving the permissions: read
    // and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The order matters: a masked unit can't be enabled, so unmask comes first, and is-enabled
    // then decides whether enable is needed.
    EXPECT_EQ(login.calls(), (QStringList{"--user unmask " + unit, "--user is-enabled " + unit,
                                          "--user enable " + unit}));
    EXPECT_TRUE(LoginService::enabled());

    login.clearCalls();
    LoginService::enable(std::nullopt);
    // With the unit written and enabled, a repeated call only asks for the state and changes
    // nothing.
    EXPECT_EQ(login.calls(), QStringList{"--user is-enabled " + unit});
}

TEST(LoginService, AnAlreadyLoadedJobIsNotEnabledAgain) {
    PolicyTestRoot root;
    LoginTestSetup login;
    // Makes is-enabled answer yes although there is no unit file yet. The file is still written
    // and unmasked, but the enable command is left out.
    login.setLoaded(true);
    LoginService::enable(std::nullopt);
    EXPECT_EQ(login.calls(), (QStringList{"--user unmask " + unit, "--user is-enabled " + unit}));
}

TEST(LoginService, AFailedEnableRemovesOnlyANewFile) {
    PolicyTestRoot root;
    LoginTestSetup login;
    login.failVerb("enable", "Failed to enable unit: boom\n");
    // The command's own output becomes the error's description, without its line end.
    EXPECT_EQ(errorOf([] { LoginService::enable(std::nullopt); }), "Failed to enable unit: boom");
    EXPECT_FALSE(QFile::exists(login.setup().unitFile));

    // The same unit, this time there before the call. The failed enable must leave it, since only
    // a file that the call itself created is taken back.
    writeFile(login.setup().unitFile, LoginService::unitText(login.setup()));
    EXPECT_EQ(errorOf([] { LoginService::enable(std::nullopt); }), "Failed to enable unit: boom");
    EXPECT_TRUE(QFile::exists(login.setup().unitFile));

    // A failure without output gives an empty description, not the general message.
    login.failVerb("enable", "");
    EXPECT_EQ(errorOf([] { LoginService::enable(std::nullopt); }), "");
    // These two bytes are not valid UTF-8, so the output can't be shown and the general message
    // takes its place.
    login.failVerb("enable", "\xff\xfe");
    EXPECT_EQ(errorOf([] { LoginService::enable(std::nullopt); }),
              "Cannot change this app's login setting.");
}

TEST(LoginService, ForeignEntriesAreKept) {
    PolicyTestRoot root;
    LoginTestSetup login;
    // The unit's text comes from unitText itself and differs in the executable alone. That is
    // enough to make it foreign: it starts another copy of the app.
    LoginSetup moved = login.setup();
    moved.executable = "/elsewhere/CorvaneMenuBar";
    writeFile(login.setup().unitFile, LoginService::unitText(moved));
    EXPECT_EQ(errorOf([] { LoginService::enable(std::nullopt); }),
              "An unmanaged login entry has this name. It was not changed.");
    // Without a policy, disabling beside a foreign unit is quietly no work, while enabling above
    // is an error because it would need the name.
    EXPECT_EQ(errorOf([] { LoginService::disable(false, std::nullopt); }), "<no error>");
    EXPECT_TRUE(QFile::exists(login.setup().unitFile));

    // Under a managed policy the same disable is an error that sends the user to IT, even though
    // the choice is left to the user. The file stays in either case.
    managedPolicy(root, "user");
    EXPECT_EQ(errorOf([] { LoginService::disable(false, std::nullopt); }),
              "An unmanaged login entry has this name. It was preserved; contact IT.");
    EXPECT_TRUE(QFile::exists(login.setup().unitFile));
    // Foreign units are recognised before any command is issued, so all three attempts leave the
    // record empty.
    EXPECT_TRUE(login.calls().isEmpty());
}

TEST(LoginService, DisableStopsTheJobOnlyWhenAsked) {
    PolicyTestRoot root;
    LoginTestSetup login;
    LoginService::enable(std::nullopt);
    login.clearCalls();
    LoginService::disable(false, std::nullopt);
    // Without --now, systemd keeps a running service going and only drops it from the next login.
    // An app started by this unit would otherwise end itself by switching the setting off.
    EXPECT_EQ(login.calls(), (QStringList{"--user is-enabled " + unit, "--user disable " + unit}));
    EXPECT_FALSE(QFile::exists(login.setup().unitFile));

    // The first disable removed the unit, so it has to be enabled again before the variant that
    // stops the job can be tried.
    LoginService::enable(std::nullopt);
    login.clearCalls();
    LoginService::disable(true, std::nullopt);
    EXPECT_EQ(login.calls(),
              (QStringList{"--user is-enabled " + unit, "--user disable --now " + unit}));
}

TEST(LoginService, PolicyGatesEveryChange) {
    PolicyTestRoot root;
    LoginTestSetup login;
    managedPolicy(root, "disabled");
    EXPECT_EQ(errorOf([] { LoginService::enable(std::nullopt); }), "PolicyDenied");
    EXPECT_FALSE(QFile::exists(login.setup().unitFile));
    managedPolicy(root, "enabled");
    EXPECT_EQ(errorOf([] { LoginService::disable(false, std::nullopt); }), "PolicyDenied");
    // Keeps the policy as it was at revision r1. The choice in r2 is still "enabled", yet a change
    // based on the older snapshot is refused, so a decision never rests on a policy replaced in
    // the meantime.
    const PolicySnapshot seen = PolicyAccess::read();
    managedPolicy(root, "enabled", "r2");
    EXPECT_EQ(errorOf([&] { LoginService::enable(seen); }), "PolicyDenied");
}

TEST(LoginItem, UnmanagedEnableUsesTheAutostartEntry) {
    PolicyTestRoot root;
    LoginTestSetup login;
    EXPECT_FALSE(LoginItem::enabled());
    EXPECT_EQ(LoginItem::enable(std::nullopt), LoginItem::Outcome::enabled);
    EXPECT_TRUE(LoginItem::enabled());
    const QString entry = read(login.setup().autostartFile);
    // Exec is a command line, with quotes and a doubled %, while TryExec below is a bare path and
    // has the single % of the real folder name.
    EXPECT_TRUE(entry.contains(R"(Exec="/opt/Pelm Corvane/100%%/CorvaneMenuBar")"));
    // Skipped by the desktop once the program is gone (the package removed).
    EXPECT_TRUE(entry.contains("\nTryExec=/opt/Pelm Corvane/100%/CorvaneMenuBar\n"));
    EXPECT_EQ(LoginItem::mechanism(), LoginMechanism::appService);
    LoginItem::disable(std::nullopt);
    EXPECT_FALSE(LoginItem::enabled());
    EXPECT_FALSE(QFile::exists(login.setup().autostartFile));
}

TEST(LoginItem, FallsBackToTheUnitForGoodWhenTheEntryCannotBeWritten) {
    PolicyTestRoot root;
    LoginTestSetup login;
    // A folder where the entry's file should be makes the entry unwritable.
    QDir().mkpath(login.setup().autostartFile);
    EXPECT_EQ(LoginItem::enable(std::nullopt), LoginItem::Outcome::enabled);
    // The fallback is stored in the user's defaults, so it outlasts this call, and mechanism
    // reports the unit from then on.
    EXPECT_EQ(UserDefaults::standard().boolValue("loginItemUsesLaunchAgent"), true);
    EXPECT_EQ(LoginItem::mechanism(), LoginMechanism::launchAgent);
    EXPECT_TRUE(LoginService::enabled());
    EXPECT_TRUE(LoginItem::enabled());
}

TEST(LoginItem, ReconcileFollowsTheManagedChoice) {
    PolicyTestRoot root;
    LoginTestSetup login;
    managedPolicy(root, "enabled");
    // An outcome comes back only when the policy calls for enabling; for "user" and "disabled" the
    // result is empty.
    EXPECT_EQ(LoginItem::reconcilePolicy(PolicyAccess::read()), LoginItem::Outcome::enabled);
    EXPECT_TRUE(LoginItem::enabled());
    managedPolicy(root, "user");
    EXPECT_EQ(LoginItem::reconcilePolicy(PolicyAccess::read()), std::nullopt);
    // Handing the choice back to the user does not undo what the policy had set: the item stays on
    // until someone turns it off.
    EXPECT_TRUE(LoginItem::enabled());
    managedPolicy(root, "disabled");
    EXPECT_EQ(LoginItem::reconcilePolicy(PolicyAccess::read()), std::nullopt);
    EXPECT_FALSE(LoginItem::enabled());
    // A policy that vanishes after it was in force does not count as unmanaged. The call ends in
    // PolicyDenied, whereas a root that never had a policy lets the user enable the item, as in
    // the tests above.
    QFile::remove(root.preferencesPath());
    EXPECT_EQ(errorOf([&] { LoginItem::reconcilePolicy(PolicyAccess::read()); }), "PolicyDenied");
}

} // namespace

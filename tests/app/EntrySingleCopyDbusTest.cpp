#include "app/EntryRun.h"
#include "platform/InstanceBus.h"
#include "policy/PolicyTestRoot.h"
#include "support/ProcessProbe.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <csignal>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

// One copy runs per user: later starts forward to it, a quit reaches it on its own bus, its lock
// guards the start, and its children end with it.

namespace {

using namespace EntryRun;

// Owns the app's name on the bus and refuses every call, as a copy that does not take it.
class RefusingOwner : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pelm.corvane.MenuBar")

public slots:
    void Quit() { sendErrorReply(QDBusError::AccessDenied, "no"); }
};

TEST(Entry, OneCopyRunsAndLaterCopiesForwardToIt) {
    PolicyTestRoot root;
    const auto env = childEnvironment(root.root());
    const QString processFile = TestEnvironment::home() + "/state/process.json";
    RunningApp first({}, env);
    ASSERT_TRUE(first.says("menu-bar"));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(processFile)).object().value("pid").toInteger(),
              first.pid());

    EXPECT_EQ(runOnce({}, env).status, 0);
    EXPECT_TRUE(first.says("reopen"));
    EXPECT_EQ(runOnce({"corvane://chat/F123?title=Hi"}, env).status, 0);
    EXPECT_TRUE(first.says("open corvane://chat/F123?title=Hi"));

    auto bootstrap = env;
    bootstrap.insert("CORVANE_TEST_UID", "4242");
    bootstrap.insert("CORVANE_TEST_CONSOLE_UID", "4242");
    EXPECT_EQ(runOnce({"--managed-bootstrap"}, bootstrap).status, 0);
    // The running copy (root here) runs the set-up again and refuses it.
    EXPECT_TRUE(first.says("Your organization's Corvane policy is unavailable or does not allow "
                           "this action. Contact IT."));

    EXPECT_EQ(runOnce({"--quit"}, env).status, 0);
    int status = -1;
    EXPECT_TRUE(first.finished(&status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(QFile::exists(processFile));
    EXPECT_TRUE(QFile::exists(TestEnvironment::home() + "/state/instance.lock"));
}

TEST(Entry, ARequestToABusyCopyIsTakenAndAQuitNobodyTakesFails) {
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    env.insert("CORVANE_TEST_BUSY_MS", "4000");
    RunningApp first({}, env);
    ASSERT_TRUE(first.says("menu-bar"));
    // The link holds the running copy's main thread for 4 s; the quit sent meanwhile is taken
    // at once and carried out when the main thread is free.
    EXPECT_EQ(runOnce({"corvane://chat/F1"}, env).status, 0);
    ASSERT_TRUE(first.says("open corvane://chat/F1"));
    const Finished quit = runOnce({"--quit"}, env);
    EXPECT_EQ(quit.status, 0);
    EXPECT_EQ(quit.err, "");
    int status = -1;
    EXPECT_TRUE(first.finished(&status));
    EXPECT_EQ(status, 0);

    // No copy running: none reached. A name owner that refuses: the quit was not taken.
    EXPECT_EQ(runOnce({"--quit"}, env).status, 1);
    QDBusConnection bus = QDBusConnection::sessionBus();
    RefusingOwner refusing;
    ASSERT_TRUE(bus.registerObject(InstanceBus::path, &refusing, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(bus.registerService(InstanceBus::service));
    std::future<Finished> refused =
        std::async(std::launch::async, [&] { return runOnce({"--quit"}, env); });
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::processEvents();
        return refused.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }));
    const Finished answer = refused.get();
    EXPECT_EQ(answer.status, 1);
    EXPECT_EQ(answer.err, "Corvane is running but didn't take the request to quit.\n");
    bus.unregisterService(InstanceBus::service);
    bus.unregisterObject(InstanceBus::path);
}

// A quit or a start on another session bus than the running copy's (another login of the same
// user) reaches nobody: each says so and fails, and the copy runs on until a quit on its own bus.
TEST(Entry, AQuitOrAStartFromAnotherSessionBusReachesNoCopyAndFails) {
    PolicyTestRoot root;
    const auto env = childEnvironment(root.root());
    RunningApp first({}, env);
    ASSERT_TRUE(first.says("menu-bar"));

    QProcess other;
    other.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(waitUntil([&] { return other.canReadLine() || other.waitForReadyRead(100); }));
    auto elsewhere = env;
    elsewhere.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(other.readLine()).trimmed());
    const Finished quit = runOnce({"--quit"}, elsewhere);
    EXPECT_EQ(quit.status, 1);
    EXPECT_EQ(quit.err, "No running copy of Corvane was reached.\n");
    for (const QStringList& arguments : {QStringList{}, QStringList{"corvane://chat/F1"}}) {
        const Finished start = runOnce(arguments, elsewhere);
        EXPECT_EQ(start.status, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(start.err, "Corvane is already running for you elsewhere (another login "
                             "session, or it is quitting) and can't be reached from here, so it "
                             "doesn't start here.\n");
    }
    other.terminate();
    other.waitForFinished();

    EXPECT_EQ(runOnce({}, env).status, 0);
    EXPECT_TRUE(first.says("reopen")); // still running
    EXPECT_EQ(runOnce({"--quit"}, env).status, 0);
    int status = -1;
    EXPECT_TRUE(first.finished(&status));
    EXPECT_EQ(status, 0);
}

TEST(Entry, AKilledCopyFreesTheLock) {
    PolicyTestRoot root;
    const auto env = childEnvironment(root.root());
    const QString processFile = TestEnvironment::home() + "/state/process.json";
    {
        RunningApp first({}, env);
        ASSERT_TRUE(first.says("menu-bar"));
        ::kill(static_cast<pid_t>(first.pid()), SIGKILL);
        int status;
        first.finished(&status);
    }
    RunningApp next({}, env);
    ASSERT_TRUE(next.says("menu-bar"));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(processFile)).object().value("pid").toInteger(),
              next.pid());
    runOnce({"--quit"}, env);
    int status;
    EXPECT_TRUE(next.finished(&status));
}

// A lock that cannot be taken guards nothing: the copy says in one line what is wrong and what to
// do, and never runs.
TEST(Entry, ALockFileThatCannotBeOpenedStopsTheStart) {
    PolicyTestRoot root;
    const QString home = TestEnvironment::home();
    const QString state = home + "/state";
    const QString app = TestEnvironment::fake("app_under_test");
    // As root a folder's mode does not stop the app: a read-only mount of its own does.
    const bool asRoot = ::geteuid() == 0;
    const bool canMount =
        asRoot && QProcess::execute("unshare", {"-m", "sh", "-c", "mount --make-rprivate /"}) == 0;
    const QString denied = asRoot ? "Read-only file system" : "Permission denied";
    const auto readOnly = [&](const QString& folder, QString& program, QStringList& arguments) {
        if (!asRoot) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            return;
        }
        program = "unshare";
        arguments = {"-m",
                     "sh",
                     "-c",
                     "mount --make-rprivate / && mount --bind \"$0\" \"$0\" && "
                     "mount -o remount,bind,ro \"$0\" && exec \"$1\"",
                     folder,
                     app};
    };
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const struct {
        const char* name;
        std::function<void(QProcessEnvironment&, QString&, QStringList&)> arrange;
        QString says;
    } cases[] = {
        {"the lock is a folder",
         [&](QProcessEnvironment&, QString&, QStringList&) {
             QDir().mkpath(state + "/instance.lock");
         },
         "its lock file " + state +
             "/instance.lock is a folder. Move that folder out of the way, "
             "then start Corvane again."},
        {"the lock is a link",
         [&](QProcessEnvironment&, QString&, QStringList&) {
             QFile(home + "/elsewhere").open(QIODevice::WriteOnly);
             QFile::link(home + "/elsewhere", state + "/instance.lock");
         },
         "its lock file " + state +
             "/instance.lock is a symbolic link, which Corvane does not follow. Remove the link, "
             "then start Corvane again."},
        {"the state folder is a file",
         [&](QProcessEnvironment& env, QString&, QStringList&) {
             QFile(home + "/plain").open(QIODevice::WriteOnly);
             env.insert("PELM_CORVANE_STATE_DIR", home + "/plain");
         },
         "it keeps its state in " + home + "/plain, and couldn't create the folder " + home +
             "/plain: Not a directory. Make sure you can write there, then start Corvane again."},
        {"the state folder is read-only",
         [&](QProcessEnvironment&, QString& program, QStringList& arguments) {
             readOnly(state, program, arguments);
         },
         "its lock file " + state + "/instance.lock can't be opened: " + denied +
             ". Make sure you can write to " + state + ", then start Corvane again."},
        {"the home is read-only",
         [&](QProcessEnvironment&, QString& program, QStringList& arguments) {
             QDir(state).removeRecursively();
             readOnly(home, program, arguments);
         },
         "it keeps its state in " + state + ", and couldn't create the folder " + state + ": " +
             denied + ". Make sure you can write there, then start Corvane again."},
    };
    for (const auto& c : cases) {
        if (QByteArray(c.name).contains("read-only") && asRoot && !canMount) {
            std::printf("skipped \"%s\": no mount namespace for root here\n", c.name);
            continue;
        }
        QFile::setPermissions(home, writable);
        QDir(state).removeRecursively();
        QFile::setPermissions(state, writable);
        ASSERT_TRUE(QDir().mkpath(state));
        auto env = childEnvironment(root.root());
        QString program = app;
        QStringList arguments;
        c.arrange(env, program, arguments);
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(20000)) << c.name;
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 1) << c.name;
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()), "") << c.name;
        // The one line the copy says (a read-only home may add the font cache's complaint).
        EXPECT_TRUE(err.split('\n').contains("Corvane can't start: " + c.says))
            << c.name << ": " << err.toStdString();
        EXPECT_FALSE(err.contains("No such file") || err.contains("Too many levels")) << c.name;
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    QFile::setPermissions(home, writable);
    QFile::setPermissions(state, writable);
}

// A CLI run that ignores SIGTERM, with a grandchild that does too, ends with the app however the
// app is asked to quit.
TEST(Entry, NoChildOrGrandchildOutlivesTheApp) {
    PolicyTestRoot root;
    const struct {
        const char* name;
        int signal; // 0: --quit from another copy
    } cases[] = {{"--quit", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
    // The copy inherits what this process ignores: a runner started under nohup must not hide
    // the SIGHUP case.
    std::signal(SIGHUP, SIG_DFL);
    for (const auto& c : cases) {
        const QByteArray marker =
            "corvane-quit-" + QByteArray::number(::getpid()) + QByteArray(c.name).toLower();
        struct Leftovers { // killed after a failure, so no later run counts them
            QByteArray marker;
            ~Leftovers() {
                for (const pid_t left : processesWith(marker))
                    ::kill(left, SIGKILL);
            }
        } leftovers{marker};
        auto env = childEnvironment(root.root());
        env.insert("CORVANE_TEST_CHILD",
                   TestEnvironment::fake("tree") + " P ignore-term " + QString::fromLatin1(marker));
        RunningApp app({}, env);
        ASSERT_TRUE(app.says("menu-bar")) << c.name;
        ASSERT_TRUE(waitUntil([&] { return processesWith(marker).size() == 4; })) << c.name;
        if (c.signal)
            ::kill(static_cast<pid_t>(app.pid()), c.signal);
        else
            EXPECT_EQ(runOnce({"--quit"}, env).status, 0) << c.name;
        int status = -1;
        ASSERT_TRUE(app.finished(&status)) << c.name;
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit) << c.name;
        EXPECT_TRUE(
            waitUntil([&] { return processesWith(marker).empty(); }, std::chrono::seconds(1)))
            << c.name;
        EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/state/process.json")) << c.name;
    }
}

} // namespace

#include "EntrySingleCopyDbusTest.moc"

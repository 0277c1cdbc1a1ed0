#include "onboarding/Onboarding.h"
#include "platform/InstanceBus.h"
#include "platform/PrivateFiles.h"
#include "platform/UserDefaults.h"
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
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <csignal>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using PL = PropertyList;

// A copy for a user who has been through onboarding, so it starts in the menu bar.
QProcessEnvironment childEnvironment(const QString& policyRoot) {
    UserDefaults::standard().setInteger(Onboarding::completedKey, Onboarding::version);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CORVANE_TEST_POLICY_ROOT", policyRoot);
    env.insert("PELM_CORVANE_STATE_DIR", TestEnvironment::home() + "/state");
    return env;
}

struct Finished {
    int status;
    QString out;
    QString err;
};

Finished runOnce(const QStringList& arguments, QProcessEnvironment env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(TestEnvironment::fake("app_under_test"), arguments);
    EXPECT_TRUE(process.waitForFinished(20000)) << arguments.join(' ').toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// A copy of the app that keeps running, with what it has printed so far.
class RunningApp {
public:
    RunningApp(const QStringList& arguments, QProcessEnvironment env,
               const QString& program = TestEnvironment::fake("app_under_test")) {
        process_.setProcessEnvironment(env);
        process_.start(program, arguments);
    }
    ~RunningApp() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool says(const QString& line) {
        return waitUntil([&] {
            out_ += QString::fromUtf8(process_.readAllStandardOutput());
            err_ += QString::fromUtf8(process_.readAllStandardError());
            return out_.split('\n').contains(line) || err_.split('\n').contains(line);
        });
    }
    bool finished(int* status) {
        const bool done = waitUntil([&] { return process_.state() == QProcess::NotRunning; });
        *status = process_.exitCode();
        return done;
    }
    qint64 pid() const { return process_.processId(); }
    QProcess& process() { return process_; }

private:
    QProcess process_;
    QString out_;
    QString err_;
};

// Owns the app's name on the bus and refuses every call, as a copy that does not take it.
class RefusingOwner : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.pelm.corvane.MenuBar")

public slots:
    void Quit() { sendErrorReply(QDBusError::AccessDenied, "no"); }
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(Entry, ExitStatusesOfTheToolModes) {
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");

    auto read = runOnce({"--read-policy"}, env);
    EXPECT_EQ(read.status, 0);
    EXPECT_EQ(read.out, "{\"contractVersion\":1,\"state\":\"unmanagedReady\"}\n");
    EXPECT_EQ(runOnce({"--read-policy", "--quit"}, env).out, read.out);

    const struct {
        QStringList arguments;
        int status;
        QString said; // the first line on standard error
    } cases[] = {
        {{"--managed-bootstrap", "--background"}, 1, ""},
        {{"--managed-bootstrap"}, 78, ""}, // as root
        {{"--session-tool"},
         64,
         "--session-tool needs a command after it: search, recent or read."},
        {{"--share-tool"}, 64, ""}, // a tool for scripts: its status says it
    };
    for (const auto& c : cases) {
        const auto run = runOnce(c.arguments, env);
        EXPECT_EQ(run.status, c.status) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.section('\n', 0, 0), c.said);
    }
    // A quit with no copy to take it did nothing, and says so; removing the login item did not
    // need one.
    const auto quit = runOnce({"--quit"}, env);
    EXPECT_EQ(quit.status, 1);
    EXPECT_EQ(quit.err, "No running copy of Corvane was reached.\n");
    EXPECT_EQ(runOnce({"--unregister"}, env).status, 0);

    root.writeValidMarker();
    const auto waiting = runOnce({"--read-policy"}, env);
    EXPECT_EQ(waiting.status, 78);
    EXPECT_EQ(waiting.out, "{\"contractVersion\":1,\"state\":\"waitingForManagedProfile\"}\n");
    EXPECT_EQ(runOnce({"--unregister"}, env).status, 78);
}

TEST(Entry, ManagedBootstrapChecksTheConsoleUserAndThePolicy) {
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    env.insert("CORVANE_TEST_UID", "4242");
    env.insert("CORVANE_TEST_CONSOLE_UID", "4343");
    EXPECT_EQ(runOnce({"--managed-bootstrap"}, env).status, 78);

    env.insert("CORVANE_TEST_CONSOLE_UID", "4242");
    root.writeValidMarker();
    const auto waiting = runOnce({"--managed-bootstrap"}, env);
    EXPECT_EQ(waiting.status, 78);
    EXPECT_EQ(waiting.err,
              "Corvane setup is blocked by unavailable or invalid managed policy; existing "
              "resources were preserved.\n");
}

// The switches a person starts the app with, and one of Qt's own, in one line: no wrong use,
// the app starts.
TEST(Entry, TheSwitchesTheAppReadsStartIt) {
    PolicyTestRoot root;
    RunningApp app({"--background", "-platform", "offscreen", "--corvane-search", "off", "--cli",
                    TestEnvironment::pelm(), "--sign-in-email", "a@example.com"},
                   childEnvironment(root.root()));
    EXPECT_TRUE(app.says("menu-bar"));
    EXPECT_EQ(runOnce({"--quit"}, childEnvironment(root.root())).status, 0);
    int status = -1;
    EXPECT_TRUE(app.finished(&status));
    EXPECT_EQ(status, 0);
}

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

// A quit sent on another session bus than the running copy's reaches nobody: it says so and
// fails, and the copy runs on until a quit on its own bus.
TEST(Entry, AQuitFromAnotherSessionBusReachesNoCopyAndFails) {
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
    other.terminate();
    other.waitForFinished();

    EXPECT_EQ(runOnce({}, env).status, 0);
    EXPECT_TRUE(first.says("reopen")); // still running
    EXPECT_EQ(runOnce({"--quit"}, env).status, 0);
    int status = -1;
    EXPECT_TRUE(first.finished(&status));
    EXPECT_EQ(status, 0);
}

TEST(Entry, WithoutADisplayTheAppSaysSoInOneLineAndExits1) {
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(name);
    env.insert("DISPLAY", ":4242"); // no X server there
    for (const QStringList& arguments : {QStringList{}, QStringList{"--command-bar-preview"}}) {
        const Finished run = runOnce(arguments, env);
        EXPECT_EQ(run.status, 1) << arguments.join(' ').toStdString();
        EXPECT_EQ(run.err, "Corvane needs a graphical session: no display could be opened.\n");
        EXPECT_EQ(run.out, "");
    }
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

// Without HOME the settings, caches and state would go under "/": only reading the policy,
// which writes nothing, goes on.
TEST(Entry, WithoutAHomeFolderOnlyThePolicyIsRead) {
    PolicyTestRoot root;
    for (const bool empty : {false, true}) {
        auto env = childEnvironment(root.root());
        env.remove("HOME");
        if (empty)
            env.insert("HOME", "");
        for (const QStringList& arguments :
             {QStringList{}, QStringList{"--unregister"}, QStringList{"--session-tool", "x"}}) {
            const Finished run = runOnce(arguments, env);
            EXPECT_EQ(run.status, 1) << arguments.join(' ').toStdString();
            EXPECT_EQ(run.err, "Corvane needs a home folder: HOME is not set.\n");
            EXPECT_EQ(run.out, "");
        }
        EXPECT_EQ(runOnce({"--read-policy"}, env).status, 0);
    }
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

// A copy started from Downloads asks to move; a quit while it asks ends the copy, and only then
// may another start.
TEST(Entry, AQuitEndsTheAppWhileTheMoveOfferIsUp) {
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    env.insert("CORVANE_TEST_MOVE_OFFER", "1");
    const QString downloaded = TestEnvironment::home() + "/Downloads/app_under_test";
    ASSERT_TRUE(QDir().mkpath(TestEnvironment::home() + "/Downloads"));
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("app_under_test"), downloaded));
    RunningApp first({}, env, downloaded);
    ASSERT_TRUE(first.says("ask Install Pelm Corvane on this computer?"));

    EXPECT_EQ(runOnce({}, env).status, 0); // the lock is held while the offer is up
    EXPECT_EQ(runOnce({"--quit"}, env).status, 0);
    int status = -1;
    ASSERT_TRUE(first.finished(&status));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/state/process.json"));

    RunningApp next({}, env);
    EXPECT_TRUE(next.says("menu-bar"));
    EXPECT_EQ(runOnce({"--quit"}, env).status, 0);
    EXPECT_TRUE(next.finished(&status));
}

// A copy as downloaded, the app beside its resources, asks to install; agreed, it installs into
// ~/.local and starts the installed copy there, which finds the Deep Search engine and holds the
// lock.
TEST(Entry, TheMoveFromDownloadsInstallsTheAppWithItsEngineAndStartsIt) {
    const QString built = qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/resources";
    if (!QFileInfo(built + "/deep-search/engine/bin/pi").isExecutable())
        GTEST_SKIP() << "the Deep Search engine is not in the build (scripts/setup could not "
                        "install its npm packages)";
    PolicyTestRoot root;
    auto env = childEnvironment(root.root());
    const QString home = TestEnvironment::home();
    const QString log = home + "/said.log";
    env.insert("CORVANE_TEST_MOVE_OFFER", "install");
    env.insert("CORVANE_TEST_LOG", log);
    const QString folder = home + "/Downloads/corvane";
    // The engine's launcher and extension stand for its resources (the installed app's test
    // runs the whole engine).
    const QString resources = folder + "/resources/deep-search";
    ASSERT_TRUE(QDir().mkpath(resources + "/engine/bin"));
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("app_under_test"), folder + "/CorvaneMenuBar"));
    for (const char* file : {"/engine/bin/pi", "/session-tools.ts"})
        ASSERT_TRUE(QFile::copy(built + "/deep-search" + file, resources + file)) << file;

    const QString installed = home + "/.local/bin/corvane";
    // The installed copy lives on by itself: whatever fails below, it ends with the test.
    const auto ending = qScopeGuard([&] {
        for (const pid_t left : processesWith(installed.toUtf8()))
            ::kill(left, SIGKILL);
    });
    RunningApp downloaded({}, env, folder + "/CorvaneMenuBar");
    ASSERT_TRUE(downloaded.says("ask Install Pelm Corvane on this computer?"));
    int status = -1;
    ASSERT_TRUE(downloaded.finished(&status));
    EXPECT_EQ(status, 0);

    ASSERT_TRUE(
        waitUntil([&] { return readFile(log).contains(" engine "); }, std::chrono::seconds(20)))
        << readFile(log).constData();
    const QList<QByteArray> said = readFile(log).split('\n');
    const QByteArray pid = said.value(said.size() - 2).split(' ').first();
    EXPECT_EQ(said.value(said.size() - 2), pid + " engine found");
    EXPECT_EQ(QFileInfo("/proc/" + pid + "/exe").symLinkTarget(), installed);
    EXPECT_TRUE(QFileInfo(home + "/.local/share/corvane/deep-search/engine/bin/pi").isExecutable());
    EXPECT_TRUE(readFile(home + "/.local/share/applications/com.pelm.corvane.menu-bar.desktop")
                    .contains("\nExec=" + installed.toUtf8() + " %u\n"));

    // The installed copy may not have taken its name on the bus yet: a quit that reached no copy
    // fails, and is asked again.
    EXPECT_TRUE(
        waitUntil([&] { return runOnce({"--quit"}, env).status == 0; }, std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return !alive(pid.toInt()); }, std::chrono::seconds(20)));
}

} // namespace

#include "EntryDbusTest.moc"

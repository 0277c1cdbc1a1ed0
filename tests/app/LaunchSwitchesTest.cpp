// The built executables as a terminal runs them: a wrong use of any mode says what was wrong
// and how the switches go on standard error and ends with 64, having started nothing; help and
// version answer on standard output.
#include "app/LaunchSwitches.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Status stays -1 when a run is killed or never starts, so such a run matches neither the 0 nor
// the 64 that the tests expect.
struct Ran {
    int status = -1;
    QString out;
    QString err;
};

QString built(const QString& name) {
    return qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/" + name;
}

// With a display, so that a wrong use that started the app anyway would show as a run.
Ran run(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform needs no display server, so a started app would keep running here
    // rather than fail for want of a screen.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The state folder lies in the test's home and is not made beforehand: its absence after the
    // runs is what shows that nothing started.
    environment.insert("PELM_CORVANE_STATE_DIR", TestEnvironment::home() + "/state");
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The wait also gives false when the program could not be started. An app that did start runs
    // into the 20 seconds, is killed and reaped, and comes back as the default Ran with both
    // outputs empty.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TEST(LaunchSwitches, AWrongUseOfAnyModeSaysWhatWasWrongAndExits64) {
    const QString cli = "--cli needs the path of a pelm executable after it.";
    // Each row pairs the arguments with the first line expected on standard error. The rows for
    // --cli cover a value that is missing, one that is itself a switch and one that is empty; all
    // three get the same message. In the rows with two switches the first is valid, so the whole
    // line has to be checked before any mode begins.
    const struct {
        QStringList arguments;
        QString said;
    } cases[] = {
        {{"--bogus"}, "Unknown switch --bogus."},
        {{"--background", "--cli"}, cli},
        {{"--cli", "--background"}, cli},
        {{"--cli", ""}, cli},
        {{"--corvane-search", "maybe"}, "--corvane-search needs on or off after it."},
        {{"--sign-in-email"}, "--sign-in-email needs a value after it."},
        {{"-platform"}, "-platform needs a value after it."},
        // A switch with a value after an equals sign is no switch.
        {{"--read-policy=yes"}, "Unknown switch --read-policy=yes."},
        {{"--read-policy", "-x"}, "Unknown switch -x."},
        {{"--quit", "--bogus"}, "Unknown switch --bogus."},
        {{"--unregister", "stray"},
         "Unexpected argument stray (only corvane: links go without a switch)."},
        {{"--managed-bootstrap", "--bogus"}, "Unknown switch --bogus."},
        {{"--session-tool"}, "--session-tool needs a command after it: search, recent or read."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Ran ran = run(built("CorvaneMenuBar"), c.arguments);
        EXPECT_EQ(ran.status, 64);
        EXPECT_EQ(ran.out, "");
        // QStringList::value gives an empty string past the end, so output that is too short fails
        // the comparisons below instead of reading out of range.
        const QStringList lines = ran.err.split('\n');
        EXPECT_EQ(lines.value(0), c.said) << ran.err.toStdString();
        EXPECT_TRUE(lines.value(1).startsWith("Usage: ")) << ran.err.toStdString();
    }
    // Nothing started: no copy took the lock.
    EXPECT_FALSE(QDir(TestEnvironment::home() + "/state").exists());
}

TEST(LaunchSwitches, BothExecutablesAnswerHelpAndVersionAndTheToolItsWrongUse) {
    // These two checks are fatal because the number cut from this output is what the tool's
    // version is compared with further down.
    const Ran version = run(built("CorvaneMenuBar"), {"--version"});
    ASSERT_EQ(version.status, 0);
    ASSERT_TRUE(version.out.startsWith("corvane ")) << version.out.toStdString();
    // Drops the 8 characters of "corvane " and keeps all that follows, any line end included, so
    // the comparison with the tool's output is exact.
    const QString number = version.out.mid(QStringLiteral("corvane ").size());
    EXPECT_EQ(run(built("CorvaneMenuBar"), {"-h"}).out,
              QString(LaunchSwitches::synopsis) + LaunchSwitches::description);

    const QString tool = built("corvane-session-tool");
    EXPECT_EQ(run(tool, {"--version"}).out, "corvane-session-tool " + number);
    for (const char* help : {"--help", "-h"}) {
        const Ran ran = run(tool, {help});
        EXPECT_EQ(ran.status, 0);
        EXPECT_TRUE(ran.out.startsWith("Usage: corvane-session-tool --session-tool search"))
            << ran.out.toStdString();
        EXPECT_EQ(ran.err, "");
    }
    // The tool has no mode to fall back on, so no arguments at all is a wrong use too. An unknown
    // switch gets that same general message, where the app would name the switch.
    const struct {
        QStringList arguments;
        QString said;
    } wrong[] = {
        {{}, "Give --session-tool with a command, or --session-tool-server."},
        {{"--bogus"}, "Give --session-tool with a command, or --session-tool-server."},
        {{"--session-tool"}, "--session-tool needs a command after it: search, recent or read."},
    };
    for (const auto& c : wrong) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Ran ran = run(tool, c.arguments);
        EXPECT_EQ(ran.status, 64);
        EXPECT_EQ(ran.out, "");
        // The whole of standard error is compared here, so one line too many fails as well; the
        // app's test looks at the first two lines only.
        EXPECT_EQ(ran.err, c.said + "\n" +
                               "Usage: corvane-session-tool --session-tool search|recent|read "
                               "WORDS...\n       corvane-session-tool --session-tool-server\n");
    }
}

} // namespace

/*
 * Builds the environment for a child copy of the app, runs it to its end and reads the files it
 * leaves.
 */
#include "app/EntryRun.h"

#include "onboarding/Onboarding.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <gtest/gtest.h>

namespace EntryRun {

QProcessEnvironment childEnvironment(const QString& policyRoot) {
    // This changes stored settings, not the returned environment.
    UserDefaults::standard().setInteger(Onboarding::completedKey, Onboarding::version);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("CORVANE_TEST_POLICY_ROOT", policyRoot);
    env.insert("PELM_CORVANE_STATE_DIR", TestEnvironment::home() + "/state");
    return env;
}

Finished runOnce(const QStringList& arguments, QProcessEnvironment env) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(TestEnvironment::fake("app_under_test"), arguments);
    // Blocks for up to 20 s without running the event loop, so a test that itself answers the
    // child on D-Bus calls this from another thread.
    EXPECT_TRUE(process.waitForFinished(20000)) << arguments.join(' ').toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A missing file reads as empty, so callers can poll before it exists.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace EntryRun

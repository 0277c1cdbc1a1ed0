/*
 * Starts the app from the folder in CORVANE_BUILD_DIR and blocks until it ends.
 */
#include "support/AppRun.h"

#include <QProcess>

AppEnded runApp(const QStringList& arguments) {
    QProcess app;
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/CorvaneMenuBar", arguments);
    if (!app.waitForFinished(60000)) {
        app.kill();
        // Collects the killed child before QProcess is destroyed.
        app.waitForFinished();
        return {};
    }
    return {app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1, app.readAll()};
}

/*
 * Runs the built app as a child process in an environment of its own and looks up its windows
 * through xdotool. The constructor records whether the process started, and the destructor stops
 * only one that did.
 */
#include "ShippedStrip.h"

#include "support/TestEnvironment.h"
#include "support/Xdotool.h"

ShippedStrip::ShippedStrip(const QString& home, const QProcessEnvironment& more) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PELM_STANDIN_HOME", home + "/standin");
    environment.insert("PELM_CORVANE_STATE_DIR", home + "/state");
    environment.insert("LANG", "en_US.UTF-8");
    environment.remove("DBUS_SESSION_BUS_ADDRESS"); // no tray: the strip
    // Inserted last, so the caller's values win over those set above.
    environment.insert(more);
    app_.setProcessEnvironment(environment);
    app_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app_.setStandardOutputFile(QProcess::nullDevice());
    app_.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/CorvaneMenuBar",
               {"--cli", TestEnvironment::pelm()});
    started_ = app_.waitForStarted();
}

ShippedStrip::~ShippedStrip() {
    if (!started_)
        return;
    app_.terminate();
    if (!app_.waitForFinished(15000)) {
        app_.kill();
        // Reaps the killed process before app_ is destroyed.
        app_.waitForFinished();
    }
}

// The title goes into a regular expression unescaped, so characters such as dots or brackets act
// as pattern. Empty output converts to 0.
xcb_window_t shownWindow(qint64 pid, const QString& title) {
    return xdotool({"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name",
                    '^' + title + '$'})
        .section('\n', 0, 0)
        .toUInt();
}

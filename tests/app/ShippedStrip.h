#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <xcb/xcb.h>

// The built app as the user starts it, against the stand-in CLI, with no tray on the bus (so it
// shows its strip), over a home of the test's; asked to quit and then killed when this goes.
class ShippedStrip {
public:
    // `home` holds the stand-in's account and the app's state; `more` is added to the test's
    // environment.
    explicit ShippedStrip(const QString& home, const QProcessEnvironment& more = {});
    ~ShippedStrip();

    bool started() const { return started_; }
    qint64 pid() const { return app_.processId(); }

private:
    QProcess app_;
    bool started_ = false;
};

// The shown window of the process with exactly this title; 0 when there is none.
xcb_window_t shownWindow(qint64 pid, const QString& title);

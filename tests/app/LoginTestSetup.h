/*
 * Redirects the login item for as long as the object lives and exchanges plain files with the fake
 * command in one state folder: the log is read back as calls, while an enabled file or one fail-
 * file per verb is left there for it.
 */
#pragma once

#include "app/LoginSetup.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

// Points the login item at files under the test's home and at the recording systemctl.
class LoginTestSetup {
public:
    LoginTestSetup() {
        const QString home = TestEnvironment::home();
        state_ = home + "/systemctl";
        // QFile creates no folders, so without this the files written below could not be opened.
        QDir().mkpath(state_);
        TestEnvironment::setEnv("FAKE_SYSTEMCTL_DIR", state_.toStdString());
        // The last path holds a space and a percent sign, both special in desktop entries and unit
        // files.
        setup_ = {home + "/.config/autostart/com.pelm.corvane.menu-bar.desktop",
                  home + "/.config/systemd/user/com.pelm.corvane.menu-bar.service",
                  TestEnvironment::fake("systemctl"), "/opt/Pelm Corvane/100%/CorvaneMenuBar"};
        LoginSetup::overrideForTesting(setup_);
    }
    ~LoginTestSetup() { LoginSetup::overrideForTesting(std::nullopt); }

    const LoginSetup& setup() const { return setup_; }
    QStringList calls() const {
        QFile log(state_ + "/log");
        // No log yet reads as no calls.
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    void clearCalls() const { QFile::remove(state_ + "/log"); }
    // The empty file's presence is the whole flag.
    void setLoaded(bool loaded) const {
        if (loaded) {
            QFile file(state_ + "/enabled");
            file.open(QIODevice::WriteOnly);
        } else {
            QFile::remove(state_ + "/enabled");
        }
    }
    void failVerb(const QString& verb, const QByteArray& stderrText) const {
        // The file stays, as nothing here removes it.
        QFile file(state_ + "/fail-" + verb);
        file.open(QIODevice::WriteOnly);
        file.write(stderrText);
    }

private:
    QString state_;
    LoginSetup setup_;
};

#pragma once

#include "support/TestEnvironment.h"
#include "support/Wait.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The app run as the user starts it, as a child of the test: once to its end, or kept running.
namespace EntryRun {

// A copy for a user who has been through onboarding, so it starts in the menu bar.
QProcessEnvironment childEnvironment(const QString& policyRoot);

struct Finished {
    int status;
    QString out;
    QString err;
};

Finished runOnce(const QStringList& arguments, QProcessEnvironment env);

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

QByteArray readFile(const QString& path);

} // namespace EntryRun

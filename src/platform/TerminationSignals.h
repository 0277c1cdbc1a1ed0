#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP as a request to quit, delivered on the thread that made the object
// (the main thread), so a signal takes the app's orderly way out instead of ending it on the
// spot. A SIGHUP ignored at start (nohup) stays ignored. One object at a time; the handling
// before it comes back when it is destroyed.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signal);

private:
    void readPending();

    QSocketNotifier* notifier_ = nullptr;
};

/*
 * Forwards logind's PrepareForSleep signal to two callbacks. start() stores them in a relay object
 * and connects its slot to the system bus; the signal's flag then picks which one runs.
 */
#include "companion/SleepWatcher.h"

#include <QDBusConnection>
#include <QObject>

namespace {

// D-Bus signals are delivered to QObject slots, so this small object receives them for the
// watcher.
class Relay : public QObject {
    Q_OBJECT
public:
    std::function<void()> willSleep;
    std::function<void()> didWake;

public slots:
    void prepareForSleep(bool start) {
        // True comes before sleep, false after waking; an empty callback is skipped.
        if (start && willSleep)
            willSleep();
        else if (!start && didWake)
            didWake();
    }
};

class LogindSleepWatcher : public SleepWatcher {
public:
    void start(std::function<void()> willSleep, std::function<void()> didWake) override {
        relay_.willSleep = std::move(willSleep);
        relay_.didWake = std::move(didWake);
        QDBusConnection bus = QDBusConnection::systemBus();
        if (!bus.isConnected())
            return;
        bus.connect(QStringLiteral("org.freedesktop.login1"),
                    QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"),
                    QStringLiteral("PrepareForSleep"), &relay_, SLOT(prepareForSleep(bool)));
    }

private:
    Relay relay_;
};

} // namespace

std::shared_ptr<SleepWatcher> SleepWatcher::logind() {
    return std::make_shared<LogindSleepWatcher>();
}

#include "SleepWatcher.moc"

#pragma once

#include <QString>
#include <memory>

// Desktop notices about restarts: above all that the CLI changed an agent's connection settings
// and running sessions need a restart, announced once per change and harness.
namespace RestartNotice {

// Where notices go.
class Notifier {
public:
    virtual ~Notifier() = default;
    // Whether notices can be shown now (a notification service answers).
    virtual bool authorized() = 0;
    // Shows one notice of its own (never replacing another).
    virtual void show(const QString& title, const QString& body) = 0;
};

// The desktop's notification service on the session bus.
class DbusNotifier : public Notifier {
public:
    bool authorized() override;
    void show(const QString& title, const QString& body) override;
};

// The notifier in use (the desktop's by default); tests put a fake in.
Notifier& notifier();
void setNotifier(std::shared_ptr<Notifier> replacement);

inline const QString defaultsPrefix = QStringLiteral("corvaneRestartNoticeAt.");

void post(const QString& title, const QString& body);
void connectionUpdate(const QString& harness, double at);

} // namespace RestartNotice

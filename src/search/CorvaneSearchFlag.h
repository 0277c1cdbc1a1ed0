#pragma once

#include "cli/AccountStatus.h"
#include "platform/UserDefaults.h"
#include "policy/PolicySnapshot.h"
#include "telemetry/TelemetryDeployment.h"
#include "telemetry/TelemetrySettings.h"

#include <QDateTime>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class Clock;
class QNetworkAccessManager;
class SerialQueue;

// Whether the search feature is available here: the remote flag "corvane-app-search" as the
// flag service evaluates it for the signed-in person and their deployment, under three local
// overrides (the managed policy, the launch argument --corvane-search on|off, the user default
// "CorvaneSearchFlag"). The remote answer is not kept across launches. Identification, requests
// and their answers run on the serial queue "com.pelm.corvane.search-flag"; the value and the
// change callback are guarded by a lock, so isOn() may be read from any thread. The callback runs
// on the main thread, never under the lock.
class CorvaneSearchFlag {
public:
    enum class Override { on, off };

    struct Person {
        QString userID;
        std::optional<QString> email;
        TelemetryDeployment deployment;
        bool operator==(const Person&) const = default;
    };

    // What the flag reads outside itself; empty members take the process's own.
    struct Environment {
        Clock* clock = nullptr;
        std::function<QStringList()> arguments;
        std::function<UserDefaults()> defaults;
        std::function<PolicySnapshot()> policy;
        // The flag service's address and the deployments' identifiers.
        std::function<TelemetrySettings()> settings;
    };

    static inline const QString name = QStringLiteral("corvane-app-search");
    static constexpr std::chrono::seconds lifetime{3600};
    static constexpr std::chrono::seconds retry{60};
    static inline const QString argument = QStringLiteral("--corvane-search");
    static inline const QString overrideKey = QStringLiteral("CorvaneSearchFlag");

    CorvaneSearchFlag();
    explicit CorvaneSearchFlag(Environment environment);
    ~CorvaneSearchFlag();
    CorvaneSearchFlag(const CorvaneSearchFlag&) = delete;
    CorvaneSearchFlag& operator=(const CorvaneSearchFlag&) = delete;

    static CorvaneSearchFlag& shared();

    // The effective value: an override decides, else the service's last answer.
    bool isOn() const;
    // Not ready: off. A managed policy in force: none (the service decides). Else the first
    // --corvane-search followed by "on" or "off", else the user default holding one of them.
    static std::optional<Override> loadOverride(const QStringList& arguments,
                                                const UserDefaults& defaults,
                                                const PolicySnapshot& snapshot);

    // The one callback run when the effective value may have changed; replaces an earlier one.
    void observe(std::function<void()> changed);
    // Reads the managed policy; a change from the last reading runs the callback.
    void refreshPolicy();
    // Whom the flag is evaluated for; asks the service when an answer is due.
    void identify(const std::optional<AccountStatus>& status);

    // Waits until the queue has run what was posted so far; for tests.
    void settle() const;

private:
    void set(bool value);
    void refresh();
    QNetworkAccessManager& network();

    Environment env_;
    SerialQueue& queue_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    mutable std::mutex lock_;
    bool on_ = false;
    std::function<void()> onChange_;
    std::optional<PolicySnapshot> lastPolicy_;

    // On the queue only.
    std::optional<Person> person_;
    std::optional<QDateTime> checked_;
    std::optional<QDateTime> asked_;
    quint64 request_ = 0;
    std::unique_ptr<QNetworkAccessManager> network_;
};

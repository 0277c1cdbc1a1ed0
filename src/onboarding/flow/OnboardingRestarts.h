#pragma once

#include "companion/PublishedField.h"
#include "onboarding/OnboardingContext.h"
#include "platform/Environment.h"
#include "sessions/AgentSession.h"

#include <QObject>
#include <QString>
#include <optional>
#include <qcorotask.h>
#include <set>
#include <vector>

// The agent step's restarts: the sessions that still run on the settings from before the setup,
// restarted one by one with a confirming second click, or all at once, or handed to the user with
// their resume command. The list only shrinks as they end; the page is left once nothing needs
// the user. Every published value announces each assignment through changed(Field).
class OnboardingRestarts : public QObject {
    Q_OBJECT

public:
    enum class Field { sessions, confirming, restarting, notice, showing, restartingAll };
    Q_ENUM(Field)

    explicit OnboardingRestarts(OnboardingContext& context, QObject* parent = nullptr);

    const std::vector<AgentSession>& sessions() const { return sessions_; }
    // The session whose restart waits for its confirming click.
    const std::optional<QString>& confirming() const { return confirming_; }
    const std::set<QString>& restarting() const { return restarting_; }
    const std::optional<QString>& notice() const { return notice_; }
    // The page is up: the setup went through and left sessions to restart.
    const bool& showing() const { return showing_; }
    const bool& restartingAll() const { return restartingAll_; }

public:
    // Those listed that a restart brings back on their own, not working and not restarting.
    std::vector<AgentSession> restartable() const;
    bool busy() const { return restartingAll_ || !restarting_.empty(); }

    // A new setup starts: nothing is offered until it ends.
    void clear();
    // After a setup that changed settings: the sessions started before it, shown when `show`.
    QCoro::Task<void> offer(Environment agents, bool show);
    // The first click arms the restart for a while; the second restarts.
    void request(const AgentSession& session);
    void restart(const AgentSession& session);
    void copyResumeCommand(const AgentSession& session);
    void restartAll();
    QCoro::Task<void> refresh();
    // The page is left (its Continue or Skip, or nothing is left to restart).
    void finish();
    void stop();

signals:
    void changed(OnboardingRestarts::Field field);
    void finished();

private:
    friend class OnboardingPreviewAccess;
    friend class OnboardingModelTestAccess;

    std::vector<AgentSession> sessions_{};
    std::optional<QString> confirming_{};
    std::set<QString> restarting_{};
    std::optional<QString> notice_{};
    bool showing_{};
    bool restartingAll_{};
    // Sessions whose restart quit them and then handed back to the user: listed until the page
    // is left, so their row (and its resume command) stays.
    std::set<QString> handedOff_{};

    QCoro::Task<std::vector<AgentSession>> scan(Environment environment, bool fresh);
    QCoro::Task<void> restartOne(AgentSession session);
    QCoro::Task<void> restartEach(std::vector<AgentSession> sessions);
    void watch();
    QCoro::Task<void> watchTask(OnboardingContext::Work work);

    OnboardingContext& context_;
    std::optional<OnboardingContext::Work> watch_;
};

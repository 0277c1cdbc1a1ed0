#pragma once

#include "cli/StrategyChoice.h"
#include "companion/HarnessAction.h"
#include "policy/PolicySnapshot.h"

#include <QObject>
#include <QString>
#include <deque>
#include <qcorotask.h>

class HarnessActionExecutor;
class HarnessActions;

// The queue of the menu's changes to the agents: each taken with the policy snapshot of its
// moment, its row marked, and handed to the executor one at a time; the refresh runs once the
// queue is empty. The rows and their markers are the HarnessActions it is given.
class HarnessActionQueue : public QObject {
    Q_OBJECT

public:
    HarnessActionQueue(HarnessActions& actions, HarnessActionExecutor& executor);

    void toggle(const QString& harness);
    void setModel(const QString& harness, const QString& model);
    void chooseWorkload(const QString& harness, const StrategyChoice& choice);
    // Appends without the quitting test and without a new revision.
    void enqueue(HarnessAction action, PolicySnapshot policy);
    std::size_t size() const { return queue_.size(); }

signals:
    // After an action's finish, before the next action or the refresh starts.
    void performed(const HarnessAction& action);

private:
    struct Queued {
        HarnessAction action;
        PolicySnapshot policy;
    };

    void mutate(HarnessAction action);
    void drain();
    QCoro::Task<void> drainOne(Queued next);

    HarnessActions& actions_;
    HarnessActionExecutor& executor_;
    std::deque<Queued> queue_;
};

/*
 * Answers from the objects behind the scope's pointers on every call and keeps no copy, so two
 * calls can differ. No pointer is checked for null: each must be set before the first call that
 * needs it.
 */
#include "companion/ReadScope.h"

#include "companion/Account.h"
#include "companion/CLIGateway.h"
#include "companion/HarnessActions.h"
#include "companion/HistorySelection.h"
#include "companion/ModelLife.h"

QDateTime ReadScope::now() const {
    return clock->now();
}

const HistoryRange& ReadScope::shown() const {
    return selection->historyRange();
}

SteadyTime ReadScope::steady() const {
    return clock->monotonic();
}

double ReadScope::secondsSince(const std::optional<SteadyTime>& then) const {
    return clock->secondsSince(then);
}

int ReadScope::revision() const {
    return actions->revision();
}

bool ReadScope::visible() const {
    return life->visible;
}

bool ReadScope::quitting() const {
    return life->quitting;
}

bool ReadScope::connected() const {
    return account->connected();
}

std::optional<QString> ReadScope::user() const {
    return account->signedInUser();
}

bool ReadScope::canRead() const {
    return connected() && gateway->canRun();
}

// Unlike canRead(), this does not ask for a connected account, only for a CLI that can run.
bool ReadScope::offersPending() const {
    return gateway->canRun();
}

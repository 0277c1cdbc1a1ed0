#pragma once

#include "commandbar/CommandBarRow.h"

#include <QString>
#include <vector>

// One message of a Deep Search conversation: the person's question or the agent's answer.
struct DeepSearchMessage {
    enum class Role { person, agent };
    enum class Phase { working, done, failed, stopped };

    int id = 0;
    Role role = Role::person;
    QString text;
    Phase phase = Phase::done;
    std::vector<CommandBarRow> sessions;
    QString footnote;

    bool operator==(const DeepSearchMessage&) const = default;
};

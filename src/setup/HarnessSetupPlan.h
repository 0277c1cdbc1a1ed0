#pragma once

#include "cli/Harness.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <set>
#include <vector>

// Which agents a setup run connects, disconnects and reconnects, and the rules the setup screens
// read from it. Pure values: no CLI run, no state.
struct HarnessSetupPlan {
    QStringList connects;    // in the CLI's list order, reconnections included
    QStringList disconnects; // in the CLI's list order
    int unconnected = 0;
    std::set<QString> reconnect;

    static inline const QString keyName = QStringLiteral("Corvane for Mac");

    HarnessSetupPlan() = default;
    HarnessSetupPlan(const std::vector<Harness>& harnesses, const std::set<QString>& selected,
                     const std::set<QString>& reconnect);

    bool operator==(const HarnessSetupPlan&) const = default;

    static std::vector<Harness> detected(const std::vector<Harness>& harnesses);
    static std::set<QString> defaultSelection(const std::vector<Harness>& harnesses);

    bool isEmpty() const { return connects.isEmpty() && disconnects.isEmpty(); }
    QString buttonTitle() const;
    QString buttonTitle(const QStringList& updating, const std::map<QString, QString>& names) const;

    // Per id of connects and disconnects: whether its change took effect in `after`.
    std::map<QString, bool> results(const std::vector<Harness>& after,
                                    const std::set<QString>& foreign) const;
    static std::set<QString> written(const std::optional<std::map<QString, bool>>& results,
                                     const std::set<QString>& finished);

    // "1 agent" or "<n> agents".
    static QString countPhrase(int n);
};

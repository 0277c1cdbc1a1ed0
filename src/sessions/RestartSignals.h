#pragma once

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "sessions/SettingsChanges.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// The restart signals the CLI leaves for the agents whose connection settings it changed, merged
// into the ledger when the sessions are scanned.
namespace SettingsChanges {

struct Signal {
    qint64 version = 0;
    double restartRequiredAt = 0;
};
// Harness ids whose signal files are read, in order.
const QStringList& signalHarnesses();
QString signalsDirectory(const Environment& environment, const QString& home);
// The ledger merged with the valid signals; nothing is written.
State forScan(const QString& signalFolder, const QString& directory = defaultDirectory(),
              const QDateTime& now = Clock::system().now());

} // namespace SettingsChanges

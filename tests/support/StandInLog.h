#pragma once

#include "platform/Json.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The stand-in CLI's invocation log (invocations.jsonl in its state folder). Runs append to it
// while a test reads, so it is read under the stand-in's state lock and only whole lines count: a
// line still being written is left for the next read.
namespace StandInLog {

// The log up to and with its last complete line; empty when there is no log.
QByteArray bytes(const QString& folder);

// Each complete line as one record.
std::vector<Json> records(const QString& folder);

// The words of every run started so far, after the common prefix ending in "corvane", in order.
std::vector<QStringList> commands(const QString& folder);

} // namespace StandInLog

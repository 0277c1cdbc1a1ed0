#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <mutex>

// Environment variables by name: the one form every layer hands around, for a child process, a
// scan of the agents' files or a lookup.
using Environment = std::map<QString, QString>;

// Held while this process's own variables are read or changed: a thread reading them while
// another sets one would walk a list that is being moved.
namespace EnvironmentLock {
std::mutex& mutex();
// The one way this process changes its own variables: under the lock and through Qt, whose
// qEnvironmentVariable() readers take Qt's lock instead.
void set(const char* name, const QByteArray& value);
void unset(const char* name);
} // namespace EnvironmentLock

namespace EnvironmentValue {
// The variable's value; empty when it is unset.
QString of(const Environment& environment, const QString& name);
} // namespace EnvironmentValue

#pragma once

#include <QString>
#include <map>

// Environment variables by name: the one form every layer hands around, for a child process, a
// scan of the agents' files or a lookup.
using Environment = std::map<QString, QString>;

namespace EnvironmentValue {
// The variable's value; empty when it is unset.
QString of(const Environment& environment, const QString& name);
} // namespace EnvironmentValue

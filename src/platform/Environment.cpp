/*
 * Serialises this process's changes to its own variables behind one mutex, and looks names up in
 * Environment maps, which need no lock of their own.
 */
#include "platform/Environment.h"

namespace EnvironmentLock {

std::mutex& mutex() {
    static std::mutex lock;
    return lock;
}

void set(const char* name, const QByteArray& value) {
    const std::lock_guard lock(mutex());
    qputenv(name, value);
}

void unset(const char* name) {
    const std::lock_guard lock(mutex());
    qunsetenv(name);
}

} // namespace EnvironmentLock

namespace EnvironmentValue {

// Use find() on the map where unset and set-to-nothing must be told apart.
QString of(const Environment& environment, const QString& name) {
    const auto found = environment.find(name);
    return found == environment.end() ? QString() : found->second;
}

} // namespace EnvironmentValue

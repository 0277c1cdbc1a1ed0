#include "platform/Environment.h"

namespace EnvironmentLock {

std::mutex& mutex() {
    static std::mutex lock;
    return lock;
}

} // namespace EnvironmentLock

namespace EnvironmentValue {

QString of(const Environment& environment, const QString& name) {
    const auto found = environment.find(name);
    return found == environment.end() ? QString() : found->second;
}

} // namespace EnvironmentValue

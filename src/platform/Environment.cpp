#include "platform/Environment.h"

namespace EnvironmentValue {

QString of(const Environment& environment, const QString& name) {
    const auto found = environment.find(name);
    return found == environment.end() ? QString() : found->second;
}

} // namespace EnvironmentValue

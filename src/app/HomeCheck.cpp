/*
 * One emptiness test covers both an unset and an empty HOME.
 */
#include "app/HomeCheck.h"

#include <QtGlobal>

namespace HomeCheck {

std::optional<QString> refusal() {
    if (qEnvironmentVariableIsEmpty("HOME"))
        return missing;
    return std::nullopt;
}

} // namespace HomeCheck

/*
 * Both what() and description() return the one sentence below, so the two texts cannot drift
 * apart.
 */
#include "policy/PolicyDenied.h"

namespace {
constexpr const char* sentence =
    "Your organization's Corvane policy is unavailable or does not allow this action. Contact IT.";
}

const char* PolicyDenied::what() const noexcept {
    return sentence;
}

QString PolicyDenied::description() {
    return QString::fromUtf8(sentence);
}

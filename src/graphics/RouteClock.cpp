/*
 * Gives seconds from the replacement source while one is set, else from the system's monotonic
 * clock, counted from its first reading.
 */
#include "graphics/RouteClock.h"

#include "platform/Clock.h"

#include <chrono>

namespace RouteClock {

namespace {

std::function<double()>& source() {
    static std::function<double()> current;
    return current;
}

double monotonicSeconds() {
    static const auto epoch = Clock::system().monotonic();
    return std::chrono::duration<double>(Clock::system().monotonic() - epoch).count();
}

} // namespace

double now() {
    const auto& override = source();
    return override ? override() : monotonicSeconds();
}

// Keeps the source it displaces, so nested overrides must end in reverse order.
Override::Override(std::function<double()> replacement) : previous_(std::move(source())) {
    source() = std::move(replacement);
}

Override::~Override() {
    source() = std::move(previous_);
}

} // namespace RouteClock

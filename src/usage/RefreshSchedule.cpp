/*
 * Computes the refresh intervals in seconds by dividing fixed base values by a speed that is
 * parsed once from the environment and then kept for the process.
 */
#include "usage/RefreshSchedule.h"

#include "usage/Amount.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>

namespace RefreshSchedule {

double speedFrom(std::optional<std::string_view> text) {
    if (!text)
        return 1;
    const auto number = Amount::parseStrict(*text);
    // NaN needs its own test, since NaN < 1 is false. Refusing values below 1 also keeps the
    // divisions away from zero.
    if (!number || std::isnan(*number) || *number < 1)
        return 1;
    return *number;
}

double speed() {
    // Through Qt's lock, which every change of this process's variables takes.
    static const double value = [] {
        if (!qEnvironmentVariableIsSet("PELM_CORVANE_REFRESH_SPEED"))
            return speedFrom(std::nullopt);
        const QByteArray text = qgetenv("PELM_CORVANE_REFRESH_SPEED");
        return speedFrom(std::string_view(text.constData(), size_t(text.size())));
    }();
    return value;
}

double open() {
    return 60 / speed();
}
double closed() {
    return 300 / speed();
}
double maxBackoff() {
    return 1800 / speed();
}
double slowData() {
    return 300 / speed();
}
double aiSpend() {
    return 600 / speed();
}
double endedAISpend() {
    return 3600 / speed();
}
double backgroundRefresh() {
    return 900 / speed();
}

double interval(bool visible, bool problem, int failures, double atSpeed) {
    if (problem)
        return cliProblem;
    // Repeats the bases of open(), closed() and maxBackoff(), as those divide by the process's
    // speed and not by atSpeed. At speed 1, three failures give 60 * 8 = 480 while visible;
    // hidden, 300 * 8 = 2400 is capped at 1800.
    const double base = (visible ? 60 : 300) / atSpeed;
    const int doublings = std::clamp(failures, 0, 4);
    return std::min(1800 / atSpeed, base * double(1 << doublings));
}

double interval(bool visible, bool problem, int failures) {
    return interval(visible, problem, failures, speed());
}

double usageAge(bool visible) {
    return visible ? open() : closed();
}

// Strictly greater: at speed 1 an age of exactly 60 does not refresh.
bool shouldRefreshOnOpen(double age) {
    return age > open();
}

} // namespace RefreshSchedule

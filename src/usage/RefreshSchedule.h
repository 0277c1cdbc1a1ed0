#pragma once

#include <optional>
#include <string_view>

// The pace of every CLI read of the companion, in seconds. PELM_CORVANE_REFRESH_SPEED (a number,
// at least 1) divides every interval but the one shown while a CLI problem is up. The speed is
// read once per process, on first use.
namespace RefreshSchedule {

// The speed a variable's text gives: 1 when missing, not strictly a number, NaN or below 1.
double speedFrom(std::optional<std::string_view> text);
double speed();

double open();
double closed();
inline constexpr double cliProblem = 5;
double maxBackoff();
double slowData();
double aiSpend();
double endedAISpend();
double backgroundRefresh();

// 5 with a CLI problem, else min(maxBackoff, base * 2^clamp(failures, 0, 4)) with base
// `open` while the panel is visible and `closed` otherwise.
double interval(bool visible, bool cliProblem, int failures);
// The same at a given speed, for callers (and tests) that do not use the process's.
double interval(bool visible, bool cliProblem, int failures, double speed);
double usageAge(bool visible);
bool shouldRefreshOnOpen(double age);

} // namespace RefreshSchedule

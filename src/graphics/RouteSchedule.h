#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The choreography of the routing illustration: which strategy is on show, its phase, where
// each request goes, and the made-up traffic, as pure functions of clock time (RouteClock). Every
// layer derives what it shows from these, so they stay in step without talking to each other;
// the route shader repeats the same rules (resources/graphics/route.frag): change both together.
//
// Five strategies of four seconds each loop for ever (0 fastest provider, 1 service tier,
// 2 fallback models, 3 the cheaper-model pick, 4 benchmark routing). Request n leaves its agent at
// 0.2 n, reaches the strategy chip one leg later and its destination one more leg later; requests
// are numbered on plain clock time, strategies and phases are read on time plus `shift`.
// Main thread only.
namespace RouteSchedule {

inline constexpr double interval = 0.2;
inline constexpr double leg = 0.6;
inline constexpr double cycle = 4.0;
inline constexpr int strategies = 5;
inline constexpr double stairStep = 0.15;
inline constexpr int firstStrategy = 1;
inline constexpr int fallback = 2;
inline constexpr int benchmark = 4;
inline constexpr double release = 0.5;
inline constexpr double switchAfterRelease = 0.64;
inline constexpr double turnLength = 0.0875;
// The whole loop: five cycles.
inline constexpr double loop = cycle * strategies;

// Added to clock time before a strategy or phase is read; set by begin().
double shift();
// The strategy held on show (no cycling, fades or turn), if any. A holder clears it when it goes
// away, as every illustration of the process follows it. Numbers outside 0 to 4 clear it.
std::optional<int> pinned();
void setPinned(std::optional<int> strategy);

// Restarts the loop so that at t it stands just after the service tier's turn and fade-in.
void begin(double t);

int strategy(double t);
// In [0, 1); runs on while a strategy is pinned.
double phase(double t);
int segments(int strategy);
double visibility(double t);
// How far the chip has turned from the previous strategy (0 to 1).
double turn(double t);
// The chip width on show, from the widths of the five strategies.
double width(double t, const std::vector<double>& widths);
// The destination (0 or 1) a request reaching the chip at t goes to.
int choice(double t);
// The fallback strategy's primary is down.
bool primaryDown(double t);
// How far a destination's card has come in: only the benchmark's new model comes in late.
double appearance(int strategy, int destination, double t);
// The benchmark's second option, until the release.
double altPresence(double t);

double departure(std::int64_t n);
double atStrategy(std::int64_t n);
// The 32-bit PCG hash (RXS-M-XS output) of max(n, 0).
std::uint32_t hash(std::int64_t n);
// The agent among `count` that sends request n; 0 without agents.
int agent(std::int64_t n, std::int64_t count);
// The illustrative cost of request n, 0.002 to 0.029972 dollars.
double cost(std::int64_t n);
// The latest step at or before x of an irregular staircase (slots of 0.15 s, about 72 in 100
// holding a step); 0 when none of the last 12 slots has one.
double stair(double x);

// u²(3 − 2u) with u = clamp((x − a) / (b − a), 0, 1); falls from 1 to 0 when a > b.
double smooth(double a, double b, double x);

} // namespace RouteSchedule

#pragma once

#include <QMetaType>
#include <QString>
#include <vector>

// The words and numbers of the routing illustration: five strategies with their summaries, the
// two destinations each chooses between, the chip width each needs, and the live readings of the
// destination cards. Nothing here is real data: the readings come from the schedule's hash and
// clock time, so every view shows the same figures at the same moment. Main thread only.
namespace Routing {

struct Destination {
    QString model;
    QString detail;
    bool operator==(const Destination&) const = default;
};

struct Strategy {
    QString name;
    QString summary;
    std::vector<Destination> destinations; // two
    bool operator==(const Strategy&) const = default;
};

// In the schedule's numbering: fastest provider, service tier, fallback models, the cheaper
// pick for easy tasks, benchmark routing.
const std::vector<Strategy>& strategies();
// The second option under the benchmark's current model until its release.
inline const QString benchmarkAlternative = QStringLiteral("Qwen3.8 Max");
inline const QString benchmarkAlternativeReading = QStringLiteral("76.7% · $6/M");

// The pair on show: the fallback strategy swaps in a second pair half-way through its cycle.
std::vector<Destination> destinations(int strategy, double phase);

// Width of a chip showing the name (13 px) over the summary (11 px) in the brand typeface, or
// the system font where it is missing: the wider line rounded up, plus 54 for the padding and
// the mark.
double chipWidth(const QString& name, const QString& summary);
// chipWidth of each of the five strategies; measured once.
const std::vector<double>& chipWidths();

// The reading of destination card `destination` of `strategy` at clock time `now`, whose phase
// is `phase`; `picked` when the strategy chooses that card now. Changes every 0.3 s.
QString reading(int strategy, int destination, double phase, double now, bool picked);

} // namespace Routing

Q_DECLARE_METATYPE(Routing::Strategy)

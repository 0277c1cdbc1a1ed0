/*
 * Turns the driver's rows and times into what the progress page shows. The functions keep no state
 * of their own between calls. A row's harness id finds its entry in `times`; whether the entry
 * exists and whether its done time is finite give the row's state, which look() turns into text,
 * opacities and symbol. scene() takes its points from rowY() and the header's rectangles.
 */
#include "graphics/ConnectingView.h"

#include "graphics/Routing.h"

#include <algorithm>
#include <cmath>

namespace ConnectingView {

using Kind = RouteScene::Kind;
using StrategyLoop::Ink;

// Three rows sit at 58, 110 and 162; five get 200 / 5 = 40 points each and sit at 30, 70, 110, 150
// and 190. The max() keeps a count of zero from dividing by zero.
double rowY(int index, int count) {
    const double spacing = std::min(200.0 / std::max(count, 1), rowSpacing);
    return mid + (index - (count - 1) / 2.0) * spacing;
}

// Takes no clock: a finite done time counts as done even while it still lies ahead, and an entry
// without one counts as working, whatever its start.
RowState rowState(const ConnectDriver::Item& item,
                  const std::map<QString, ConnectDriver::Times>& times) {
    const auto entry = times.find(item.harness.harness);
    if (entry != times.end())
        return std::isfinite(entry->second.done) ? RowState::done : RowState::working;
    return item.kind == Kind::steady ? RowState::done : RowState::waiting;
}

RowLook look(Kind kind, RowState state) {
    RowLook l;
    // Indexed by the enums' values, so the rows must follow the order of Kind and the columns that
    // of RowState.
    static const QString texts[3][3] = {
        {"Waiting", "Connecting…", "Configured"},
        {"Will disconnect", "Disconnecting…", "Disconnected"},
        {"Already configured", "Already configured", "Already configured"},
    };
    l.status = texts[int(kind)][int(state)];
    const bool waitingToConnect = state == RowState::waiting && kind == Kind::connect;
    if (kind == Kind::disconnect && state == RowState::done)
        l.tileOpacity = 0.35;
    else if (waitingToConnect)
        l.tileOpacity = 0.5;
    l.nameOpacity = waitingToConnect ? 0.55 : 0.92;
    if (state == RowState::done && kind != Kind::disconnect) {
        l.statusInk = Ink::pelmYellow;
        l.statusOpacity = 0.85;
    }
    l.spinner = state == RowState::working;
    // rowState() never gives a waiting steady row; the second half covers a caller that passes
    // that pair itself.
    if (state == RowState::done || (state == RowState::waiting && kind == Kind::steady)) {
        l.symbol = kind == Kind::disconnect ? "minus" : "checkmark";
        l.symbolInk = kind == Kind::disconnect ? Ink::faint : Ink::pelmYellow;
    }
    return l;
}

bool anyConnects(const std::vector<ConnectDriver::Item>& items) {
    return std::any_of(items.begin(), items.end(),
                       [](const ConnectDriver::Item& i) { return i.kind == Kind::connect; });
}

QString title(ProgressFlow::Setup setup, bool settingUpConnectors, bool finished, bool connects) {
    // The order is the precedence: connector setup outranks a failed setup, which outranks a
    // finished run.
    if (settingUpConnectors)
        return QStringLiteral("Setting up connectors");
    if (setup == ProgressFlow::Setup::failed)
        return QStringLiteral("Some settings need attention");
    if (finished)
        return connects ? QStringLiteral("Your agents are connected") : QStringLiteral("All set");
    return connects ? QStringLiteral("Connecting your agents")
                    : QStringLiteral("Updating your agents");
}

QString subtitle(bool finished) {
    return finished ? QStringLiteral("Your agents now run through Corvane.")
                    : QStringLiteral("Your agents will run through Corvane.");
}

RouteScene scene(const std::vector<ConnectDriver::Item>& items,
                 const std::map<QString, ConnectDriver::Times>& times) {
    RouteScene s;
    s.size = {width, height};
    const int n = int(items.size());
    for (int i = 0; i < n; ++i) {
        const auto& item = items[std::size_t(i)];
        // The agent's point is on the row's right edge, x = 40 + 200 = 240. Without an entry in
        // `times` it keeps the scene's default times.
        RouteScene::Agent agent{{rowRect.right(), rowY(i, n)}, item.kind};
        const auto entry = times.find(item.harness.harness);
        if (entry != times.end()) {
            agent.start = entry->second.start;
            agent.done = entry->second.done;
            agent.expected = entry->second.expected;
        }
        s.agents.push_back(agent);
    }
    // The centre lies at x = 355 + 230 / 2 = 470, the destinations at x = 660 and y = 86 and 134.
    s.center = {strategyRect.center().x(), mid};
    s.widths = Routing::chipWidths();
    s.destinations = {{destinationRect.left(), mid - destinationOffset},
                      {destinationRect.left(), mid + destinationOffset}};
    return s;
}

QString accessibleLabel(const QString& title, bool finished,
                        const std::vector<ConnectDriver::Item>& items, qint64 index,
                        const std::map<QString, ConnectDriver::Times>& times, double now) {
    if (finished || index < 0 || index >= qint64(items.size()))
        return title;
    const auto& item = items[std::size_t(index)];
    const QString name = item.displayName();
    const auto entry = times.find(item.harness.harness);
    // Without an entry the done time is infinite, so the row reads as still in progress. Unlike
    // rowState(), the label changes only once `now` has reached the done time.
    const double done =
        entry == times.end() ? std::numeric_limits<double>::infinity() : entry->second.done;
    const bool leaving = item.kind == Kind::disconnect;
    if (now >= done)
        return name + (leaving ? QStringLiteral(" disconnected") : QStringLiteral(" connected"));
    return (leaving ? QStringLiteral("Disconnecting ") : QStringLiteral("Connecting ")) + name +
           QStringLiteral("…");
}

} // namespace ConnectingView

/*
 * Counts the animation's packets as they land and turns the totals into two labelled figures. Each
 * frame() hands the route clock's time to Run::advance(), which adds the packets landed since the
 * last frame; left() and right() then format the totals for the shown strategy. Setting another
 * strategy clears the run.
 */
#include "workload/WorkloadTallyModel.h"

#include "graphics/RouteClock.h"
#include "graphics/RouteSchedule.h"

#include <cmath>

namespace {

using Strategy = WorkloadDraft::Strategy;

QString money(double dollars) {
    return QString::asprintf("$%.2f", dollars);
}

} // namespace

double WorkloadTallyModel::secondShare(Strategy strategy) {
    switch (strategy) {
    case Strategy::Vivizavovo:
        return 5.0 / 38; // the efficient model's price against the capable one's
    case Strategy::Classifier:
        return 0.5;
    case Strategy::Benchmark:
        return 0.4;
    case Strategy::ModelList:
        return 1;
    }
    return 1;
}

void WorkloadTallyModel::Run::advance(double t, Strategy shown) {
    // The highest packet number that has finished both legs. With an interval of 2 and a leg of 3,
    // at t = 11 it is floor(5 / 2) = 2.
    const auto landed =
        std::int64_t(std::floor((t - 2 * RouteSchedule::leg) / RouteSchedule::interval));
    if (!strategy || *strategy != shown || !next) {
        strategy = shown;
        // Starts at the first packet not yet sent, so those already under way are left out: at t =
        // 11 with an interval of 2, that is packet 6.
        next = std::max<std::int64_t>(0, std::int64_t(std::ceil(t / RouteSchedule::interval)));
        spend = saved = rescued = 0;
    }
    for (; *next <= landed; ++*next) {
        const std::int64_t n = *next;
        const double reach = RouteSchedule::atStrategy(n);
        if (shown == Strategy::ModelList) {
            // Each packet that meets a failed primary stands for scale requests, so the count
            // grows in steps of 18. No money is tallied for this strategy.
            if (RouteSchedule::primaryDown(reach))
                rescued += scale;
            continue;
        }
        const double price = RouteSchedule::cost(n) * scale;
        if (RouteSchedule::choice(reach) == 1) {
            const double share = secondShare(shown);
            spend += price * share;
            // Spend and savings together make up the full price: at a share of 0.4, a price of 10
            // adds 4 and 6.
            saved += price * (1 - share);
        } else {
            spend += price;
        }
    }
}

WorkloadTallyModel::Figure WorkloadTallyModel::left(const Run& run, Strategy strategy) {
    if (strategy == Strategy::ModelList)
        return {QStringLiteral("0"), QStringLiteral("Failed requests")};
    return {money(run.spend), QStringLiteral("Spend · illustrative")};
}

WorkloadTallyModel::Figure WorkloadTallyModel::right(const Run& run, Strategy strategy) {
    if (strategy == Strategy::ModelList)
        return {QString::number(std::llround(run.rescued)),
                QStringLiteral("Potential rescued · illustrative")};
    return {money(run.saved), QStringLiteral("Potential savings")};
}

QString WorkloadTallyModel::strategy() const {
    return WorkloadDraft::raw(shown_);
}

void WorkloadTallyModel::setStrategy(const QString& raw) {
    const auto strategy = WorkloadDraft::strategyFromRaw(raw);
    if (!strategy || *strategy == shown_)
        return;
    shown_ = *strategy;
    // The totals belonged to the strategy shown before; the next frame starts them again.
    run_ = Run{};
    emit strategyChanged();
    emit figuresChanged();
}

void WorkloadTallyModel::frame() {
    const Run before = run_;
    run_.advance(RouteClock::now(), shown_);
    // Comparing the strategy too makes the first frame after a reset signal even though its totals
    // are still zero.
    if (before.spend != run_.spend || before.saved != run_.saved ||
        before.rescued != run_.rescued || before.strategy != run_.strategy)
        emit figuresChanged();
}

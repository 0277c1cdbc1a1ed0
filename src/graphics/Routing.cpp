/*
 * Supplies the illustration's texts, chip widths and card readings. Readings join a slow wave,
 * tied to the schedule's segments, with a hash jitter that holds for one time slot, so equal
 * arguments give equal text.
 */
#include "graphics/Routing.h"

#include "graphics/RouteSchedule.h"
#include "resources/Fonts.h"
#include "ui/PelmFont.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <numbers>

namespace Routing {

namespace {

QFont brand(int pixels) {
    QFont font = PelmFont::font(pixels);
    // QFontInfo tells which family was really matched, which shows whether the brand typeface is
    // there.
    if (QFontInfo(font).family() != Fonts::family) {
        font = QFont();
        font.setPixelSize(pixels);
    }
    return font;
}

double measured(const QString& text, int pixels) {
    return std::ceil(QFontMetricsF(brand(pixels)).horizontalAdvance(text));
}

// A jitter of 0 to 2 in steps of 0.001.
double jitter(std::int64_t x) {
    return double(RouteSchedule::hash(x) % 2001) / 1000;
}

QString tokens(double value) {
    return QString::number(std::lround(value)) + QStringLiteral(" tok/s");
}

} // namespace

const std::vector<Strategy>& strategies() {
    static const std::vector<Strategy> table{
        {"Fastest provider",
         "Same model, quickest host",
         {{"GLM 5.3", "Provider A"}, {"GLM 5.3", "Provider B"}}},
        {"Service tier", "Flex when it's just as fast", {{"GPT-5", "Standard"}, {"GPT-5", "Flex"}}},
        {"Fallback models",
         "Failover when a provider goes down",
         {{"GLM 5.3", "Provider A"}, {"GLM 5.3", "Provider B"}}},
        {"Vivizavovo", "Cheaper model for easy tasks", {{"GPT-6", "Astra"}, {"GPT-6", "Luna"}}},
        {"Benchmark routing",
         "Best scorer for the price",
         {{"Fable 5", "Current"}, {"Opus 5.5", "New"}}},
    };
    return table;
}

// `strategy` must be 0 to 4, as it indexes the table unchecked.
std::vector<Destination> destinations(int strategy, double phase) {
    if (strategy == RouteSchedule::fallback && phase >= 0.5)
        return {{"Haiku 5.5", "Provider A"}, {"GPT-6 Luna", "Provider B"}};
    return strategies()[std::size_t(strategy)].destinations;
}

double chipWidth(const QString& name, const QString& summary) {
    return std::max(measured(name, 13), measured(summary, 11)) + 34 + 14 + 6;
}

const std::vector<double>& chipWidths() {
    // Measured on the first call and kept, so the fonts must be loaded by then. The order follows
    // the strategy numbers, by which RouteSchedule::width indexes.
    static const std::vector<double> widths = [] {
        std::vector<double> all;
        for (const Strategy& s : strategies())
            all.push_back(chipWidth(s.name, s.summary));
        return all;
    }();
    return widths;
}

QString reading(int s, int d, double p, double now, bool picked) {
    const auto slot = std::int64_t(std::floor(now / 0.3));
    // Keeps the two cards on different hash inputs within a slot, and moves both on by 7 at the
    // next.
    const std::int64_t key = d + 7 * slot;
    // Changes sign at each segment boundary, in step with RouteSchedule::choice: positive while
    // the first destination is chosen, negative for the second.
    const double wave = std::sin(RouteSchedule::segments(s) * std::numbers::pi * p);
    switch (s) {
    case 0:
        // The chosen card reads faster: at phase 0.125 the wave is 1, giving 130 against 60.
        // Jitter of 0 to 2 becomes -3 to +3 around that.
        return tokens((d == 0 ? 95 + 35 * wave : 95 - 35 * wave) - 3 + 3 * jitter(key + 11));
    case 1: {
        const double j = jitter(key + 14);
        // The first card stays near 80, while the second swings from about 42 (88 / 2.1) at wave 1
        // to 80 (88 / 1.1) at wave -1, catching up when it is the one chosen.
        const double tok = d == 0 ? 80 - 2 + 2 * j : 88 / (1.6 + 0.5 * wave) - 2 + 2 * j;
        const double price = d == 0 ? 0.021 - 0.001 + 0.001 * j : 0.0105 - 0.0005 + 0.0005 * j;
        return QString::asprintf("%ld tok/s · $%.3f", std::lround(tok), price);
    }
    case 2: {
        double base;
        if (d == 0) {
            // The same phases as RouteSchedule::primaryDown. The base speeds below change at 0.5,
            // where destinations() swaps in the second pair.
            if ((p >= 0.2 && p < 0.5) || p >= 0.72)
                return QStringLiteral("Down");
            base = p < 0.2 ? 95 : 160;
        } else {
            base = p < 0.5 ? 88 : 140;
        }
        return tokens(base - 3 + 3 * jitter(key + 17));
    }
    case 3: {
        const double j = jitter(key + 20);
        const double price = d == 0 ? 0.38 - 0.03 + 0.03 * j : 0.05 - 0.008 + 0.008 * j;
        // Only the picked card carries a label, so it moves between the cards with the choice.
        const QString label = !picked ? QString() : d == 0 ? "hard · " : "easy · ";
        return label + QString::asprintf("$%.2f", price);
    }
    default:
        return d == 0 ? QStringLiteral("80.0% · $50/M") : QStringLiteral("89.9% · $20/M");
    }
}

} // namespace Routing

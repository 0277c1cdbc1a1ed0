/*
 * Merges harness rows and outside spend sources into one ordered list, split into shown rows and a
 * folded group. spendRows filters and places the sources and asks corvaneRest for the service's
 * unexplained remainder, whose model breakdown comes from restModels; spendLayout then records the
 * order that results. Rows, rest and layout are stored in the memo from rowsEntry and returned
 * from there when present. While harnesses load, a remembered layout decides the order instead of
 * the amounts, and no rest row is made.
 */
#include "companion/Companion.h"

#include <algorithm>
#include <map>

// The panel's list of where the range's money went: harness rows mixed with spend sources
// outside the service, the folded group of other usage and the rest row of the service's own
// spend that no displayed harness accounts for.

namespace {
using Row = SpendRows::Row;

constexpr double listedSpend = 0.005;
constexpr double inlineSpend = 1;
constexpr double restModelSpend = 0.0005;

void sortByAmount(std::vector<AISpend::Source>& sources) {
    std::stable_sort(sources.begin(), sources.end(),
                     [](const auto& a, const auto& b) { return a.amount > b.amount; });
}
} // namespace

SpendRows Companion::spendRows() {
    auto memo = rowsEntry();
    if (memo->spendRows)
        return *memo->spendRows;

    const HarnessRows harnesses = harnessRows();
    QSet<QString> displayed;
    for (const Harness& h : displayHarnesses())
        displayed.insert(h.harness);

    std::vector<AISpend::Source> candidates;
    for (const AISpend::Source& source : outsideSources(selection_->historyRange())) {
        if (source.isDirect() && displayed.contains(source.id))
            continue; // already counted in that harness's row spend
        // For example, a harness-like source of 3.20 gets a row in the main list and one of 0.40
        // goes to others; a source that is not harness-like goes to others at 12.00 and is dropped
        // at 0.004.
        if (source.isHarnessLike() || source.amount >= listedSpend)
            candidates.push_back(source);
    }
    std::vector<AISpend::Source> inlined, others;
    for (const AISpend::Source& source : candidates)
        (source.isHarnessLike() && source.amount >= inlineSpend ? inlined : others)
            .push_back(source);
    sortByAmount(inlined);

    std::vector<Row> main;
    for (const Harness& h : harnesses.shown)
        main.emplace_back(h);
    const bool loading = harnessesLoading();
    std::map<QString, std::size_t> index;
    if (loading)
        if (auto layout = loadingLayout())
            for (std::size_t i = 0; i < layout->order.size(); ++i)
                index.try_emplace(layout->order[i], i);
    std::map<QString, double> harnessSpend;
    // An unknown spend becomes -1, so it ranks below each inlined source, whose amount is at least
    // 1.
    for (const Harness& h : harnesses.shown)
        harnessSpend[h.harness] = rowSpend(h.harness).value_or(-1);

    for (const AISpend::Source& source : inlined) {
        Row row(source);
        // Found afresh for each source, since insert invalidates the vector's iterators.
        auto place = main.end();
        for (auto it = main.begin(); it != main.end(); ++it) {
            // Sources placed earlier are skipped, which keeps neighbouring sources in descending
            // order: with harnesses at 10 and 4, sources of 6 and 5 give 10, 6, 5, 4.
            const Harness* h = it->harness();
            if (!h)
                continue;
            if (loading) {
                auto p = index.find(row.id());
                if (p == index.end())
                    break; // no place in the layout: the end of the list
                auto q = index.find(h->harness);
                // While loading, the source goes before the first harness that the layout puts
                // later or does not know.
                if (q == index.end() || p->second < q->second) {
                    place = it;
                    break;
                }
            } else if (harnessSpend[h->harness] < source.amount) {
                place = it;
                break;
            }
        }
        main.insert(place, row);
    }

    if (auto rest = corvaneRest())
        others.push_back(*rest);
    sortByAmount(others);
    std::vector<Row> folded;
    if (harnesses.folded)
        for (const Harness& h : *harnesses.folded)
            folded.emplace_back(h);
    for (const AISpend::Source& source : others)
        folded.emplace_back(source);

    SpendRows rows;
    // A folded group needs two rows; a single one is appended to the main list and folded stays
    // empty.
    if (folded.size() >= 2) {
        rows = {std::move(main), std::move(folded)};
    } else {
        main.insert(main.end(), folded.begin(), folded.end());
        rows = {std::move(main), std::nullopt};
    }
    memo->spendRows = rows;
    return rows;
}

std::optional<AISpend::Source> Companion::corvaneRest() {
    auto memo = rowsEntry();
    if (memo->rest)
        return *memo->rest;
    std::optional<AISpend::Source> result;
    const Usage* u = usage(selection_->historyRange());
    // Unknown harness spend counts as 0 below, so a rest worked out during loading could claim
    // money that a harness is about to account for. Once loaded, 12.00 of usage against 7.50 and
    // 4.00 leaves a row of 0.50.
    if (u && !harnessesLoading()) {
        double spent = 0, tokens = 0;
        for (const Harness& h : displayHarnesses()) {
            spent += harnessSpend(h.harness).value_or(0);
            tokens += harnessTokens(h.harness).value_or(0);
        }
        const double rest = u->spend().value_or(0) - spent;
        if (rest >= listedSpend) {
            AISpend::Source source;
            source.id = AISpend::Source::corvaneRestID;
            source.name = QStringLiteral("Corvane · Other");
            source.amount = rest;
            source.models = restModels(*u, rest);
            source.tile = QStringLiteral("corvane");
            source.tokens = std::max(0.0, u->tokens().value_or(0) - tokens);
            result = std::move(source);
        }
    }
    memo->rest = result;
    return result;
}

std::vector<AISpend::Source::Part> Companion::restModels(const Usage& usage, double rest) {
    // Chosen once from the total, so both sides of the subtraction use the same cost basis.
    const bool billed = usage.summary.prefersBilled();
    std::map<QString, double> unattributed;
    if (usage.models)
        for (const Usage::ModelSpend& model : *usage.models)
            if (auto cost = valueOf(model.costUsd(billed)); model.id && cost)
                unattributed[*model.id] += *cost;
    const Key key = keyOf(selection_->historyRange());
    for (const Harness& h : displayHarnesses()) {
        const Usage* own = nullptr;
        if (key == 1) {
            if (auto it = usage_.harnessUsage.find(h.harness); it != usage_.harnessUsage.end())
                own = &it->second;
        } else if (auto range = usage_.rangeHarnessUsage.find(key);
                   range != usage_.rangeHarnessUsage.end()) {
            if (auto it = range->second.find(h.harness); it != range->second.end())
                own = &it->second;
        }
        // A harness without model figures subtracts nothing, so the models can add up to more than
        // the rest; the scale below corrects that.
        if (!own || !own->models)
            continue;
        for (const Usage::ModelSpend& model : *own->models)
            if (auto cost = valueOf(model.costUsd(billed)); model.id && cost)
                unattributed[*model.id] -= *cost;
    }
    double sum = 0;
    std::vector<std::pair<QString, double>> kept;
    // Also drops negative values, left where harnesses report more for a model than the total
    // does.
    for (const auto& [id, value] : unattributed)
        if (value >= restModelSpend) {
            kept.emplace_back(id, value);
            sum += value;
        }
    if (sum <= 0)
        return {};
    // Kept values of 3 and 1 against a rest of 2 give a scale of 0.5 and parts of 1.5 and 0.5.
    // Values adding up to 1.20 are not scaled up; the missing 0.80 becomes the unclassified part.
    const double scale = sum > rest ? rest / sum : 1;
    std::vector<AISpend::Source::Part> parts;
    for (const auto& [id, value] : kept)
        parts.push_back({id, value * scale, {}});
    if (rest - sum * scale >= listedSpend)
        parts.push_back({QStringLiteral("unclassified"), rest - sum * scale, {}});
    return parts;
}

std::optional<double> Companion::spend(const Row& row) {
    if (const AISpend::Source* source = row.source())
        return source->amount;
    return rowSpend(row.harness()->harness);
}

HarnessLayout Companion::spendLayout() {
    auto memo = rowsEntry();
    if (memo->layout)
        return *memo->layout;
    HarnessLayout layout;
    const SpendRows rows = spendRows();
    for (const Row& row : rows.shown)
        layout.order.push_back(row.id());
    if (rows.folded)
        for (const Row& row : *rows.folded)
            layout.order.push_back(row.id());
    // These harnesses are listed a second time here, since order already holds their rows.
    if (auto folded = harnessRows().folded)
        for (const Harness& h : *folded)
            layout.idle.push_back(h.harness);
    memo->layout = layout;
    return layout;
}

std::vector<UsageHistory::Group> Companion::chartGroups() {
    auto built = history(selection_->historyRange());
    return built ? built->groups : std::vector<UsageHistory::Group>{};
}

/*
 * Decodes usage replies into records, derives figures from them, and cuts raw replies down to
 * chosen days. Decoding runs from Usage::decode() down through the nested records, each reading
 * its own fields; the derived figures are then computed from those optional fields on every call,
 * without caching. trimmed() takes a separate path: it edits the JSON tree directly, under the
 * reply's snake case names, and returns bytes instead of a Usage.
 */
#include "usage/Usage.h"

#include "cli/StrategyLabel.h"
#include "usage/CostSplit.h"
#include "usage/HeaderBalance.h"
#include "usage/NumberFormat.h"
#include "usage/SpendComparison.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

std::optional<QString> optionalText(const Wire::Fields& f, std::string_view key) {
    return f.optional<QString>(key);
}

// The day's slices, read straight from the object: a long series holds days x groups of them,
// and the generic map decoder builds a path text for each.
std::optional<std::map<QString, Usage::Day::Slice>> slices(const Wire::Fields& f) {
    const Json* groups = f.raw("groups");
    if (!groups || groups->isNull())
        return std::nullopt;
    // A groups value of another shape goes to the generic decoder, which then decides the outcome,
    // so this shortcut needs no error handling of its own.
    if (!groups->isObject())
        return f.optional<std::map<QString, Usage::Day::Slice>>("groups");
    std::map<QString, Usage::Day::Slice> result;
    for (const auto& [key, value] : groups->toObject()) {
        // One odd entry discards the partial result and decodes the whole map again the generic
        // way.
        if (!value.isObject())
            return f.optional<std::map<QString, Usage::Day::Slice>>("groups");
        // The empty path spares building a text for each slice. If a key is repeated, the later
        // entry wins.
        result.insert_or_assign(QString::fromStdString(key),
                                Usage::Day::Slice::decode(Wire::Fields(value, std::string())));
    }
    return result;
}

} // namespace

// The initializers are matched to the fields by position. The fields all have the same type, so a
// swapped pair would still compile and quietly exchange two figures; keep this order equal to the
// declaration.
Usage::Summary Usage::Summary::decode(const Wire::Fields& f) {
    return Summary{Amount::field(f, "spendUsd"),      Amount::field(f, "estimatedUsageCostUsd"),
                   Amount::field(f, "byokSpendUsd"),  Amount::field(f, "unbilledSharedKeyCostUsd"),
                   Amount::field(f, "totalTokens"),   Amount::field(f, "requestCount"),
                   Amount::field(f, "costSavingsUsd")};
}

// Requests come before tokens here, the reverse of Summary, so the lists cannot be copied from one
// record to the other.
Usage::ModelSpend Usage::ModelSpend::decode(const Wire::Fields& f) {
    return ModelSpend{optionalText(f, "id"),
                      optionalText(f, "label"),
                      Amount::field(f, "spendUsd"),
                      Amount::field(f, "estimatedUsageCostUsd"),
                      Amount::field(f, "unbilledSharedKeyCostUsd"),
                      Amount::field(f, "requestCount"),
                      Amount::field(f, "totalTokens")};
}

Usage::GroupSpend Usage::GroupSpend::decode(const Wire::Fields& f) {
    return GroupSpend{optionalText(f, "id"),
                      optionalText(f, "label"),
                      Amount::field(f, "spendUsd"),
                      Amount::field(f, "estimatedUsageCostUsd"),
                      Amount::field(f, "unbilledSharedKeyCostUsd"),
                      Amount::field(f, "totalTokens"),
                      Amount::field(f, "inputTokens"),
                      Amount::field(f, "cachedInputTokens")};
}

Usage::Day::Slice Usage::Day::Slice::decode(const Wire::Fields& f) {
    return Slice{Amount::field(f, "spendUsd"),
                 Amount::field(f, "estimatedUsageCostUsd"),
                 Amount::field(f, "unbilledSharedKeyCostUsd"),
                 Amount::field(f, "totalTokens"),
                 Amount::field(f, "inputTokens"),
                 Amount::field(f, "cachedInputTokens")};
}

// Everything but the slices is read through the ordinary field readers; slices() takes the faster
// route because it runs once for each day of a series.
Usage::Day Usage::Day::decode(const Wire::Fields& f) {
    return Day{optionalText(f, "date"),
               Amount::field(f, "spendUsd"),
               Amount::field(f, "estimatedUsageCostUsd"),
               Amount::field(f, "unbilledSharedKeyCostUsd"),
               Amount::field(f, "totalTokens"),
               Amount::field(f, "inputTokens"),
               Amount::field(f, "cachedInputTokens"),
               slices(f)};
}

// The id as given is looked up first, so the converted spelling matters only after a miss. The
// result is a copy, independent of the map.
std::optional<Usage::Day::Slice> Usage::Day::slice(const QString& groupId) const {
    if (!groups)
        return std::nullopt;
    auto found = groups->find(groupId);
    if (found == groups->end())
        found = groups->find(Wire::snakeCased(groupId));
    if (found == groups->end())
        return std::nullopt;
    return found->second;
}

// The strategy name is the one required field of a row; both amounts may be absent.
Usage::StrategySaving Usage::StrategySaving::decode(const Wire::Fields& f) {
    return StrategySaving{f.required<QString>("strategy"), Amount::field(f, "costSavingsUsd"),
                          Amount::field(f, "estimatedTimeSavingsSeconds")};
}

QString Usage::StrategySaving::label() const {
    return Wire::strategyLabel(strategy);
}

// Only the summary is required. As in the records above, the order must follow the declaration.
Usage Usage::decode(const Wire::Fields& f) {
    return Usage{f.required<Summary>("summary"),
                 f.optional<std::vector<ModelSpend>>("models"),
                 f.optional<std::vector<GroupSpend>>("groups"),
                 f.optional<std::vector<Day>>("series"),
                 Amount::field(f, "inputTokens"),
                 Amount::field(f, "cachedInputTokens"),
                 Amount::field(f, "creditsUsd"),
                 optionalText(f, "creditsScope"),
                 f.optional<bool>("creditsUnlimited"),
                 f.optional<std::vector<StrategySaving>>("strategySavings")};
}

const std::vector<Usage::Day>& Usage::days() const {
    // A static empty list gives the reference something lasting to point to when there is no
    // series. Otherwise it points into this Usage and must not outlive it.
    static const std::vector<Day> noDays;
    return series ? *series : noDays;
}

// A single undated day voids the whole list, so a returned list lines up with days() index by
// index. Without a series the result is an empty list, not none.
std::optional<std::vector<QString>> Usage::seriesDates() const {
    std::vector<QString> dates;
    for (const Day& day : days()) {
        if (!day.date)
            return std::nullopt;
        dates.push_back(*day.date);
    }
    return dates;
}

std::optional<double> Usage::cacheHitShare() const {
    const auto input = valueOf(inputTokens);
    const auto cached = valueOf(cachedInputTokens);
    // The cached count is clamped to the range from 0 to the input before dividing: 420 of 1000
    // gives 0.42, and 1200 of 1000 gives 1. A zero or non-finite input falls through to the
    // series.
    if (input && cached && std::isfinite(*input) && *input > 0 && std::isfinite(*cached))
        return std::min(*input, std::max(*cached, 0.0)) / *input;
    if (!series)
        return std::nullopt;
    double inputSum = 0;
    double cachedSum = 0;
    bool anyInput = false;
    bool anyCached = false;
    // Unlike the window's figures above, a negative daily value is skipped, not clamped.
    const auto usable = [](std::optional<double> v) {
        return v && std::isfinite(*v) && *v >= 0;
    };
    // The two sums are gathered independently, so a day that has only one of the figures still
    // adds that one.
    for (const Day& day : *series) {
        if (const auto v = valueOf(day.inputTokens); usable(v)) {
            inputSum += *v;
            anyInput = true;
        }
        if (const auto v = valueOf(day.cachedInputTokens); usable(v)) {
            cachedSum += *v;
            anyCached = true;
        }
    }
    // Each figure must have been seen at least once: with no cached count at all the share is
    // unknown, not 0%.
    if (!anyInput || !anyCached || !(inputSum > 0))
        return std::nullopt;
    return std::min(inputSum, std::max(cachedSum, 0.0)) / inputSum;
}

std::optional<QString> Usage::cacheHitLabel(const QLocale& locale) const {
    const auto share = cacheHitShare();
    if (!share)
        return std::nullopt;
    return Wire::percent(*share, locale) + QStringLiteral(" cached");
}

// Needs both a total and the strategy rows. A total of 10 with rows of 6 and 3.5 leaves 0.5; rows
// without a value subtract nothing. Rows that add up to more than the total give a negative rest,
// and so none.
std::optional<double> Usage::unattributedSavings() const {
    const auto total = savings();
    if (!total || !strategySavings)
        return std::nullopt;
    double rest = *total;
    for (const StrategySaving& row : *strategySavings)
        if (const auto v = valueOf(row.costSavingsUsd))
            rest -= *v;
    if (rest > 0.005)
        return rest;
    return std::nullopt;
}

std::optional<CostSplit> Usage::costSplit() const {
    return CostSplit::make(summary, 0);
}

HeaderBalance Usage::headerBalance() const {
    return HeaderBalance(*this, 0);
}

bool Usage::showsMeaningfulSavings() const {
    return SpendComparison(spend(), savings()).showsMeaningfulSavings();
}

namespace {

// The figures a trimmed summary or group is rebuilt from, in this order.
constexpr std::array<std::string_view, 5> summedKeys{"spend_usd", "estimated_usage_cost_usd",
                                                     "unbilled_shared_key_cost_usd",
                                                     "request_count", "total_tokens"};

// Figures may be JSON numbers or numeric text; anything else, null included, counts as 0 and does
// not stop the sum.
double numberIn(const Json& value) {
    if (value.isNumber())
        return value.toDouble();
    if (value.isString())
        return Amount::parseStrict(value.toString()).value_or(0);
    return 0;
}

// A key enters the sum only when one of the objects has it.
Json sum(const std::vector<const Json*>& objects) {
    Json result = Json::object();
    for (std::string_view key : summedKeys) {
        bool present = false;
        double total = 0;
        for (const Json* object : objects) {
            if (const Json* member = object->find(key)) {
                present = true;
                total += numberIn(*member);
            }
        }
        // Leaving out a key that no object has keeps "not reported" distinct from a total of 0. A
        // key that is present but null does produce 0.
        if (present)
            result[key] = total;
    }
    return result;
}

// Uses the same exception type as the rethrown JSON errors, so callers of trimmed() handle one
// type for both.
[[noreturn]] void corrupt(const char* reason) {
    throw Wire::DecodeError(std::string("usage reply: ") + reason);
}

} // namespace

// Filters the days first, because the summary and group sums are both taken from the kept ones.
// When no day matches, the series comes out as an empty array and the summary as an empty object.
QByteArray Usage::trimmed(const QByteArray& reply, const QSet<QString>& days) {
    Json root;
    try {
        root = Json::parse(std::string_view(reply.constData(), std::size_t(reply.size())));
    } catch (const JsonError& error) {
        throw Wire::DecodeError(error.what());
    }
    if (!root.isObject())
        corrupt("the top level is not an object");
    const Json* series = root.find("series");
    if (!series || !series->isArray())
        corrupt("no series array");

    Json::Array kept;
    for (const Json& day : series->toArray()) {
        // A malformed entry rejects the whole reply, while an object with a missing or non-text
        // date is just left out.
        if (!day.isObject())
            corrupt("a series entry is not an object");
        const Json* date = day.find("date");
        if (date && date->isString() && days.contains(QString::fromStdString(date->toString())))
            kept.push_back(day);
    }

    std::vector<const Json*> dayObjects;
    dayObjects.reserve(kept.size());
    // These pointers, and the slice pointers below, refer into the kept days, so that array must
    // not grow or be moved from while they are in use.
    for (const Json& day : kept)
        dayObjects.push_back(&day);
    // A new object, not an edit of the reply's summary, so it holds at most the five summed
    // figures.
    Json summary = sum(dayObjects);

    const Json* groups = root.find("groups");
    bool groupsUsable = groups && groups->isArray();
    // One entry that is not an object makes the whole list unusable.
    if (groupsUsable)
        for (const Json& group : groups->toArray())
            groupsUsable = groupsUsable && group.isObject();
    Json newGroups;
    if (groupsUsable) {
        Json::Array rebuilt;
        rebuilt.reserve(groups->size());
        for (const Json& group : groups->toArray()) {
            const Json* id = group.find("id");
            // Slices are matched by the id exactly as written, without the converted spelling that
            // Day::slice() also tries.
            const std::string key = id && id->isString() ? id->toString() : std::string();
            std::vector<const Json*> slices;
            for (const Json& day : kept) {
                const Json* dayGroups = day.find("groups");
                if (const Json* slice = dayGroups ? dayGroups->find(key) : nullptr;
                    slice && slice->isObject())
                    slices.push_back(slice);
            }
            // Starts from a copy so that the id, the label and other members stay with the group.
            Json merged = group;
            const Json summed = sum(slices);
            for (const auto& [name, value] : summed.toObject())
                merged[name] = value;
            rebuilt.push_back(std::move(merged));
        }
        newGroups = Json(std::move(rebuilt));
    }

    // Rebuilt in document order so unknown members pass through where they stood.
    Json::Object out;
    for (const auto& [name, value] : root.toObject()) {
        // Unusable groups are dropped along with the models, so newGroups is written only after it
        // has been built.
        if (name == "models" || (name == "groups" && !groupsUsable))
            continue;
        if (name == "series")
            out.emplace_back(name, Json(kept));
        else if (name == "summary")
            out.emplace_back(name, summary);
        else if (name == "groups")
            out.emplace_back(name, newGroups);
        else
            out.emplace_back(name, value);
    }
    // A reply without a summary gets one at the end, since Usage::decode() requires that member.
    if (!root.find("summary"))
        out.emplace_back("summary", summary);
    try {
        const std::string bytes = Json(std::move(out)).write();
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    } catch (const JsonError& error) {
        throw Wire::DecodeError(error.what());
    }
}

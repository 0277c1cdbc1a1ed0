/*
 * Cuts a raw usage reply down to chosen days and writes it out again as JSON. The series is
 * filtered by date first; the summary is then summed from the days kept, and each group from its
 * slices in those days. The last pass copies the top level, swapping in the rebuilt parts and
 * leaving out the models. Broken structure and JSON errors reach the caller as Wire::DecodeError.
 */
#include "usage/Usage.h"

#include <array>

namespace {

// The figures a trimmed summary or group is rebuilt from, in this order.
constexpr std::array<std::string_view, 5> summedKeys{"spend_usd", "estimated_usage_cost_usd",
                                                     "unbilled_shared_key_cost_usd",
                                                     "request_count", "total_tokens"};

// Amounts may arrive as numbers or as text. Text that does not parse and other kinds of value add
// 0, yet their key still counts as present in sum.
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
        if (present)
            result[key] = total;
    }
    return result;
}

[[noreturn]] void corrupt(const char* reason) {
    throw Wire::DecodeError(std::string("usage reply: ") + reason);
}

} // namespace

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
    // An entry that is not an object fails the whole reply, even though one without a text date,
    // or with a date not asked for, is just skipped. The days kept stay in the reply's order.
    for (const Json& day : series->toArray()) {
        if (!day.isObject())
            corrupt("a series entry is not an object");
        const Json* date = day.find("date");
        if (date && date->isString() && days.contains(QString::fromStdString(date->toString())))
            kept.push_back(day);
    }

    // These pointers refer to elements of kept, so kept must not grow or be moved from while they
    // are in use.
    std::vector<const Json*> dayObjects;
    dayObjects.reserve(kept.size());
    for (const Json& day : kept)
        dayObjects.push_back(&day);
    Json summary = sum(dayObjects);

    const Json* groups = root.find("groups");
    // A single group that is not an object makes the whole list unusable, and the output then has
    // no groups member.
    bool groupsUsable = groups && groups->isArray();
    if (groupsUsable)
        for (const Json& group : groups->toArray())
            groupsUsable = groupsUsable && group.isObject();
    Json newGroups;
    if (groupsUsable) {
        Json::Array rebuilt;
        rebuilt.reserve(groups->size());
        for (const Json& group : groups->toArray()) {
            const Json* id = group.find("id");
            const std::string key = id && id->isString() ? id->toString() : std::string();
            std::vector<const Json*> slices;
            // Each day holds its slices under the group's id; days without a slice for it add
            // nothing.
            for (const Json& day : kept) {
                const Json* dayGroups = day.find("groups");
                if (const Json* slice = dayGroups ? dayGroups->find(key) : nullptr;
                    slice && slice->isObject())
                    slices.push_back(slice);
            }
            // Starting from a copy keeps members that are not summed, and the new sums then
            // replace the old figures. Slices of 2 and 3 for total_tokens leave the group with 5.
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
    // A reply that came without a summary still gets one, placed at the end.
    if (!root.find("summary"))
        out.emplace_back("summary", summary);
    // Writing can fail too, and is translated like parsing so that callers handle one error type.
    try {
        const std::string bytes = Json(std::move(out)).write();
        return QByteArray(bytes.data(), qsizetype(bytes.size()));
    } catch (const JsonError& error) {
        throw Wire::DecodeError(error.what());
    }
}

/*
 * Turns a saved row arrangement into JSON bytes and back. Both directions must use the same two
 * keys, because bytes saved under another key decode to no layout.
 */
#include "usage/HarnessLayout.h"

#include "platform/Json.h"

namespace {

Json array(const std::vector<QString>& ids) {
    Json list = Json::array();
    for (const QString& id : ids)
        list.push(Json(id));
    return list;
}

// Treats a null pointer like a value of the wrong type. One item that is not a string rejects the
// whole list, so a partly readable arrangement never comes back; an empty array is valid and gives
// an empty list.
std::optional<std::vector<QString>> strings(const Json* value) {
    if (!value || !value->isArray())
        return std::nullopt;
    std::vector<QString> ids;
    for (const Json& item : value->toArray()) {
        if (!item.isString())
            return std::nullopt;
        ids.push_back(item.toQString());
    }
    return ids;
}

} // namespace

QByteArray HarnessLayout::encoded() const {
    Json object = Json::object();
    object["order"] = array(order);
    object["idle"] = array(idle);
    return QByteArray::fromStdString(object.write());
}

std::optional<HarnessLayout> HarnessLayout::decoded(const QByteArray& bytes) {
    Json parsed;
    try {
        parsed = Json::parse(std::string_view(bytes.constData(), bytes.size()));
    } catch (const JsonError&) {
        return std::nullopt;
    }
    if (!parsed.isObject())
        return std::nullopt;
    auto order = strings(parsed.find("order"));
    auto idle = strings(parsed.find("idle"));
    if (!order || !idle)
        return std::nullopt;
    return HarnessLayout{std::move(*order), std::move(*idle)};
}

/*
 * Reads JSON text into a tree of values, writes it back and gives checked access to the parts.
 * Parsing lets simdjson validate the text, then copies its elements into the tree, so nothing
 * refers to the parser afterwards. Writing walks the tree recursively into one string. Arrays and
 * objects sit behind shared pointers; the mutable accessors call detach() first, so writing to one
 * value leaves others that share the data unchanged. The typed accessors throw JsonError on a
 * wrong type, while find() and size() answer null and 0.
 */
#include "platform/Json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <simdjson.h>

namespace {

Json fromElement(simdjson::dom::element element, Json::KeyTransform transform) {
    using simdjson::dom::element_type;
    switch (element.type()) {
    case element_type::NULL_VALUE:
        return Json();
    case element_type::BOOL:
        return Json(bool(element.get_bool()));
    case element_type::INT64:
        return Json(static_cast<long long>(std::int64_t(element.get_int64())));
    case element_type::UINT64:
        // simdjson uses this type only above the signed 64-bit range, so such numbers become
        // doubles and may lose low digits: 18446744073709551615 turns into 18446744073709551616.
        return Json(double(std::uint64_t(element.get_uint64())));
    case element_type::DOUBLE:
        return Json(double(element.get_double()));
    case element_type::STRING:
        return Json(std::string_view(element.get_string()));
    case element_type::ARRAY: {
        Json::Array items;
        for (auto item : element.get_array())
            items.push_back(fromElement(item, transform));
        return Json(std::move(items));
    }
    case element_type::OBJECT: {
        Json::Object members;
        // Repeated keys, also those a transform makes equal, are all kept in order; find() then
        // picks the last.
        for (auto field : element.get_object())
            members.emplace_back(transform ? transform(field.key) : std::string(field.key),
                                 fromElement(field.value, transform));
        return Json(std::move(members));
    }
    }
    return Json();
}

void writeString(std::string& out, std::string_view text, bool escapeSlash) {
    static const char* hex = "0123456789abcdef";
    out.push_back('"');
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '/':
            out += escapeSlash ? "\\/" : "/";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 0xf]);
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    out.push_back('"');
}

void writeDouble(std::string& out, double value) {
    if (!std::isfinite(value))
        throw JsonError("JSON cannot hold a non-finite number");
    // Whole numbers are written without a point, so 3.0 gives 3 and is read back as an integer.
    // Below 1e15 each whole double is exact and fits long long.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        out += std::to_string(static_cast<long long>(value));
        return;
    }
    char buffer[64];
    // Gives the shortest text that reads back as the same double, 0.1 as 0.1; that is at most 24
    // characters, so the buffer cannot run out.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void newline(std::string& out, const Json::WriteOptions& options, int depth) {
    if (!options.pretty)
        return;
    out.push_back('\n');
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
}

void writeValue(std::string& out, const Json& value, const Json::WriteOptions& options, int depth) {
    switch (value.type()) {
    case Json::Type::Null:
        out += "null";
        break;
    case Json::Type::Bool:
        out += value.toBool() ? "true" : "false";
        break;
    case Json::Type::Integer:
        out += std::to_string(value.toInteger());
        break;
    case Json::Type::Double:
        writeDouble(out, value.toDouble());
        break;
    case Json::Type::String:
        writeString(out, value.toString(), options.escapeSlash);
        break;
    case Json::Type::Array: {
        const auto& items = value.toArray();
        out.push_back('[');
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i)
                out.push_back(',');
            newline(out, options, depth + 1);
            writeValue(out, items[i], options, depth + 1);
        }
        if (!items.empty())
            newline(out, options, depth);
        out.push_back(']');
        break;
    }
    case Json::Type::Object: {
        const auto& members = value.toObject();
        // Sorts pointers, so the value itself keeps its order. The sort is stable: repeated keys
        // keep theirs, and the last one still wins when the text is read back.
        std::vector<const Json::Member*> order;
        order.reserve(members.size());
        for (const auto& member : members)
            order.push_back(&member);
        if (options.sortKeys)
            std::stable_sort(
                order.begin(), order.end(),
                [](const Json::Member* a, const Json::Member* b) { return a->first < b->first; });
        out.push_back('{');
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i)
                out.push_back(',');
            newline(out, options, depth + 1);
            writeString(out, order[i]->first, options.escapeSlash);
            out += options.pretty ? " : " : ":";
            writeValue(out, order[i]->second, options, depth + 1);
        }
        if (!order.empty())
            newline(out, options, depth);
        out.push_back('}');
        break;
    }
    }
}

[[noreturn]] void wrongType(Json::Type wanted, Json::Type actual) {
    throw JsonError(std::string("expected ") + Json::typeName(wanted) + ", found " +
                    Json::typeName(actual));
}

} // namespace

Json Json::object(std::initializer_list<Member> members) {
    return Json(Object(members));
}

Json Json::array(std::initializer_list<Json> items) {
    return Json(Array(items));
}

Json Json::parse(std::string_view text) {
    return parse(text, nullptr);
}

Json Json::parse(std::string_view text, KeyTransform transform) {
    // The elements point into the parser, so the tree must be built before this function returns.
    simdjson::dom::parser parser;
    simdjson::padded_string padded(text);
    simdjson::dom::element root;
    auto error = parser.parse(padded).get(root);
    if (error == simdjson::STRING_ERROR) {
        if (const auto repaired = withoutLoneSurrogates(text)) {
            padded = simdjson::padded_string(*repaired);
            error = parser.parse(padded).get(root);
        }
    }
    if (error)
        throw JsonError(std::string("invalid JSON: ") + simdjson::error_message(error));
    return fromElement(root, transform);
}

std::optional<std::string> Json::withoutLoneSurrogates(std::string_view text) {
    const auto hex = [&](std::size_t at) -> int {
        if (at + 4 > text.size())
            return -1;
        int value = 0;
        for (std::size_t i = at; i < at + 4; ++i) {
            const char c = text[i];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return -1;
            value = value * 16 + digit;
        }
        return value;
    };
    const auto escapeAt = [&](std::size_t at) {
        return at + 1 < text.size() && text[at] == '\\' && text[at + 1] == 'u' ? hex(at + 2) : -1;
    };
    std::optional<std::string> out;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '\\')
            continue;
        const int unit = escapeAt(at);
        if (unit < 0xD800 || unit > 0xDFFF) {
            ++at; // any other escape, "\\" included, is two characters or more: skip its second
            continue;
        }
        const int next = unit <= 0xDBFF ? escapeAt(at + 6) : -1;
        if (next >= 0xDC00 && next <= 0xDFFF) {
            at += 11; // a whole pair
            continue;
        }
        if (!out)
            out.emplace(text);
        out->replace(at, 6, "\\ufffd"); // the same length, so positions stay valid
        // Five and the loop's step pass just this escape, so when a high half is followed by
        // another high half, the second is checked in its turn.
        at += 5;
    }
    return out;
}

std::string Json::write(const WriteOptions& options) const {
    std::string out;
    writeValue(out, *this, options, 0);
    return out;
}

bool Json::toBool() const {
    if (auto* value = std::get_if<bool>(&value_))
        return *value;
    wrongType(Type::Bool, type());
}

std::int64_t Json::toInteger() const {
    if (auto* value = std::get_if<std::int64_t>(&value_))
        return *value;
    if (auto* value = std::get_if<double>(&value_)) {
        // The bounds are -2^63, which fits, and 2^63, which does not. 4.0 gives 4; 4.5 and NaN
        // throw.
        if (*value == std::trunc(*value) && *value >= -9.2233720368547758e18 &&
            *value < 9.2233720368547758e18)
            return static_cast<std::int64_t>(*value);
        throw JsonError("expected an integer, found a number with a fraction or out of range");
    }
    wrongType(Type::Integer, type());
}

double Json::toDouble() const {
    if (auto* value = std::get_if<double>(&value_))
        return *value;
    // Integers beyond 2^53 may round: 9007199254740993 gives 9007199254740992.
    if (auto* value = std::get_if<std::int64_t>(&value_))
        return static_cast<double>(*value);
    wrongType(Type::Double, type());
}

const std::string& Json::toString() const {
    if (auto* value = std::get_if<std::string>(&value_))
        return *value;
    wrongType(Type::String, type());
}

const Json::Array& Json::toArray() const {
    if (auto* value = std::get_if<std::shared_ptr<Array>>(&value_))
        return **value;
    wrongType(Type::Array, type());
}

Json::Array& Json::toArray() {
    if (!isArray())
        wrongType(Type::Array, type());
    detach();
    return *std::get<std::shared_ptr<Array>>(value_);
}

const Json::Object& Json::toObject() const {
    if (auto* value = std::get_if<std::shared_ptr<Object>>(&value_))
        return **value;
    wrongType(Type::Object, type());
}

Json::Object& Json::toObject() {
    if (!isObject())
        wrongType(Type::Object, type());
    detach();
    return *std::get<std::shared_ptr<Object>>(value_);
}

// Searches from the back, so the last of repeated keys wins. Null means the key is absent or this
// is no object; a key holding JSON null gives a pointer to a null value.
const Json* Json::find(std::string_view key) const {
    if (!isObject())
        return nullptr;
    const auto& members = toObject();
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->first == key)
            return &it->second;
    return nullptr;
}

// A null value turns into an object first; other types throw in toObject(). A missing key is
// appended as null, so even reading through this adds it.
Json& Json::operator[](std::string_view key) {
    if (isNull())
        value_ = std::make_shared<Object>();
    auto& members = toObject();
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->first == key)
            return it->second;
    members.emplace_back(std::string(key), Json());
    return members.back().second;
}

void Json::push(Json item) {
    if (isNull())
        value_ = std::make_shared<Array>();
    toArray().push_back(std::move(item));
}

std::size_t Json::size() const {
    if (isArray())
        return toArray().size();
    if (isObject())
        return toObject().size();
    return 0;
}

bool Json::operator==(const Json& other) const {
    // Numbers compare across types, so 3 equals 3.0. Two integers are compared as such, since as
    // doubles 2^53 and 2^53 + 1 would be equal.
    if (isNumber() && other.isNumber()) {
        if (isInteger() && other.isInteger())
            return toInteger() == other.toInteger();
        return toDouble() == other.toDouble();
    }
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::Null:
        return true;
    case Type::Bool:
        return toBool() == other.toBool();
    case Type::String:
        return toString() == other.toString();
    case Type::Array:
        return toArray() == other.toArray();
    // Members are compared in order: the same keys in another order make unequal objects.
    case Type::Object:
        return toObject() == other.toObject();
    default:
        return false;
    }
}

const char* Json::typeName(Type type) {
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Bool:
        return "a Boolean";
    case Type::Integer:
        return "an integer";
    case Type::Double:
        return "a number";
    case Type::String:
        return "a string";
    case Type::Array:
        return "an array";
    case Type::Object:
        return "an object";
    }
    return "a value";
}

// Copies this level only, and only when the data has another holder. Nested arrays and objects
// stay shared and are detached in their turn when written through.
void Json::detach() {
    if (auto* array = std::get_if<std::shared_ptr<Array>>(&value_)) {
        if (array->use_count() > 1)
            value_ = std::make_shared<Array>(**array);
    } else if (auto* object = std::get_if<std::shared_ptr<Object>>(&value_)) {
        if (object->use_count() > 1)
            value_ = std::make_shared<Object>(**object);
    }
}

#pragma once

#include "platform/Json.h"

#include <QString>
#include <QUrl>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Decoding of the CLI's JSON and the JSON helpers around it. Every object key of a reply is
// converted from snake case to camel case before records look it up, so records name their
// fields in camel case ("spendUsd") and string-keyed maps hold converted keys.
namespace Wire {

class DecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string snakeCased(std::string_view key);
QString snakeCased(const QString& key);
inline std::string snakeCasedKey(std::string_view key) {
    return snakeCased(key);
}

// The same document with every object key passed through snakeCased.
Json convertKeys(const Json& value);

// The text as a JSON string literal, quotes included, with "/" written as "\/".
QString jsonString(const QString& text);

// The address of a web origin: https with a host, or http on localhost or 127.0.0.1; never
// with a user name or password.
std::optional<QUrl> originURL(const QString& text);

class Fields;

template <typename T> T as(const Json& value, const std::string& path = "$");

namespace detail {
template <typename T> struct IsOptional : std::false_type {};
template <typename T> struct IsOptional<std::optional<T>> : std::true_type {};
template <typename T> struct IsVector : std::false_type {};
template <typename T> struct IsVector<std::vector<T>> : std::true_type {};
template <typename T> struct IsMap : std::false_type {};
template <typename T> struct IsMap<std::map<QString, T>> : std::true_type {};
template <typename T> struct IsMap<std::map<std::string, T>> : std::true_type {};
template <typename T>
concept Record = requires(const Fields& fields) {
    { T::decode(fields) } -> std::same_as<T>;
};
[[noreturn]] void fail(const std::string& path, const std::string& reason);
std::string join(const std::string& path, std::string_view key);
} // namespace detail

// The members of one (already converted) JSON object, read by camel-case name.
class Fields {
public:
    Fields(const Json& object, std::string path = "$");

    const Json& json() const { return object_; }
    const std::string& path() const { return path_; }
    // The member, null included, or nullptr when absent.
    const Json* raw(std::string_view key) const { return object_.find(key); }
    // Present and not null.
    bool has(std::string_view key) const {
        const Json* value = raw(key);
        return value && !value->isNull();
    }

    template <typename T> T required(std::string_view key) const {
        const Json* value = raw(key);
        if (!value)
            detail::fail(detail::join(path_, key), "required key is missing");
        if (value->isNull() && !detail::IsOptional<T>::value && !std::is_same_v<T, Json>)
            detail::fail(detail::join(path_, key), "required value is null");
        return as<T>(*value, detail::join(path_, key));
    }

    template <typename T> std::optional<T> optional(std::string_view key) const {
        const Json* value = raw(key);
        if (!value || value->isNull())
            return std::nullopt;
        return as<T>(*value, detail::join(path_, key));
    }

    template <typename T> T value(std::string_view key, T fallback) const {
        auto found = optional<T>(key);
        return found ? std::move(*found) : std::move(fallback);
    }

private:
    const Json& object_;
    std::string path_;
};

template <typename T> T as(const Json& value, const std::string& path) {
    try {
        if constexpr (std::is_same_v<T, Json>) {
            return value;
        } else if constexpr (detail::IsOptional<T>::value) {
            if (value.isNull())
                return std::nullopt;
            return as<typename T::value_type>(value, path);
        } else if constexpr (std::is_same_v<T, bool>) {
            return value.toBool();
        } else if constexpr (std::is_integral_v<T>) {
            const std::int64_t number = value.toInteger();
            if (number < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
                (number > 0 && static_cast<std::uint64_t>(number) > std::numeric_limits<T>::max()))
                detail::fail(path, "integer out of range");
            return static_cast<T>(number);
        } else if constexpr (std::is_floating_point_v<T>) {
            return static_cast<T>(value.toDouble());
        } else if constexpr (std::is_same_v<T, QString>) {
            return value.toQString();
        } else if constexpr (std::is_same_v<T, std::string>) {
            return value.toString();
        } else if constexpr (detail::IsVector<T>::value) {
            T result;
            const auto& items = value.toArray();
            result.reserve(items.size());
            for (std::size_t i = 0; i < items.size(); ++i)
                result.push_back(
                    as<typename T::value_type>(items[i], path + "[" + std::to_string(i) + "]"));
            return result;
        } else if constexpr (detail::IsMap<T>::value) {
            T result;
            for (const auto& [key, item] : value.toObject()) {
                auto decoded = as<typename T::mapped_type>(item, detail::join(path, key));
                if constexpr (std::is_same_v<typename T::key_type, QString>)
                    result.insert_or_assign(QString::fromStdString(key), std::move(decoded));
                else
                    result.insert_or_assign(key, std::move(decoded));
            }
            return result;
        } else if constexpr (detail::Record<T>) {
            if (!value.isObject())
                detail::fail(path, std::string("expected an object, found ") +
                                       Json::typeName(value.type()));
            return T::decode(Fields(value, path));
        } else {
            static_assert(detail::Record<T>, "Wire::as: type has no static decode(const Fields&)");
        }
    } catch (const JsonError& error) {
        detail::fail(path, error.what());
    }
}

// Decodes a value that has not been key-converted yet (a fragment kept from a reply).
template <typename T> T decodeJson(const Json& unconverted) {
    return as<T>(convertKeys(unconverted));
}

// Parses a reply and decodes it; malformed JSON, a missing required key or a value of the
// wrong type anywhere throws DecodeError.
template <typename T> T decode(std::string_view bytes) {
    Json parsed;
    try {
        // Keys are converted as they are read, so the document is built once.
        parsed = Json::parse(bytes, &snakeCasedKey);
    } catch (const JsonError& error) {
        throw DecodeError(error.what());
    }
    return as<T>(parsed);
}

} // namespace Wire

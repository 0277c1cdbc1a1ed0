#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One JSON value: the project's only JSON reader and writer. Objects keep their members in
// document order (duplicates too, as the reader saw them); integers that fit 64 bits stay
// integers, so 1 and 1.0 can be told apart.
class Json {
public:
    enum class Type { Null, Bool, Integer, Double, String, Array, Object };
    using Array = std::vector<Json>;
    using Member = std::pair<std::string, Json>;
    using Object = std::vector<Member>;

    struct WriteOptions {
        bool sortKeys = true;
        // Foundation-style "\/"; off gives plain "/".
        bool escapeSlash = true;
        bool pretty = false;
    };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool value) : value_(value) {}
    Json(int value) : value_(static_cast<std::int64_t>(value)) {}
    Json(long value) : value_(static_cast<std::int64_t>(value)) {}
    Json(long long value) : value_(static_cast<std::int64_t>(value)) {}
    Json(unsigned value) : value_(static_cast<std::int64_t>(value)) {}
    Json(unsigned long value) : value_(static_cast<std::int64_t>(value)) {}
    Json(unsigned long long value) : value_(static_cast<std::int64_t>(value)) {}
    Json(double value) : value_(value) {}
    Json(const char* value) : value_(std::string(value)) {}
    Json(std::string value) : value_(std::move(value)) {}
    Json(std::string_view value) : value_(std::string(value)) {}
    Json(const QString& value) : value_(value.toStdString()) {}
    Json(Array value) : value_(std::make_shared<Array>(std::move(value))) {}
    Json(Object value) : value_(std::make_shared<Object>(std::move(value))) {}

    static Json object(std::initializer_list<Member> members = {});
    static Json array(std::initializer_list<Json> items = {});

    // Parses one document (a top-level scalar too); throws JsonError with the reader's reason.
    static Json parse(std::string_view text);
    // The same, with every object key passed through `transform` as it is read.
    using KeyTransform = std::string (*)(std::string_view);
    static Json parse(std::string_view text, KeyTransform transform);
    // The text with every escape of a lone UTF-16 surrogate ("\ud83d", what writers emit for a
    // string cut inside an emoji) written as U+FFFD, so the parser takes it; none when it has no
    // such escape. Both parse functions fall back on it.
    static std::optional<std::string> withoutLoneSurrogates(std::string_view text);
    std::string write(const WriteOptions& options) const;
    std::string write() const { return write(WriteOptions{}); }

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    // Typed reads throw JsonError on a value of another type. toInteger accepts a double with no
    // fraction that fits; toDouble accepts integers.
    bool toBool() const;
    std::int64_t toInteger() const;
    double toDouble() const;
    const std::string& toString() const;
    QString toQString() const { return QString::fromStdString(toString()); }
    const Array& toArray() const;
    Array& toArray();
    const Object& toObject() const;
    Object& toObject();

    // The last member of that name (as decoders see duplicates), or nullptr; nullptr on
    // non-objects.
    const Json* find(std::string_view key) const;
    // Sets an object member, replacing one of the same name; a null value becomes an object.
    Json& operator[](std::string_view key);
    // Appends to an array; a null value becomes an array.
    void push(Json item);
    std::size_t size() const;

    bool operator==(const Json& other) const;
    bool operator!=(const Json& other) const { return !(*this == other); }

    static const char* typeName(Type type);

private:
    // Containers are shared until written to, so copies of big documents stay cheap.
    void detach();
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        value_;
};

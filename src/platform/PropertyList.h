#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

class PropertyListError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One property-list value as the XML and binary formats hold it. Integer, real and Boolean stay
// three types, so a document can insist on an integer 1 rather than a true or a 1.0.
class PropertyList {
public:
    enum class Type { Boolean, Integer, Real, String, Date, Data, Array, Dictionary };
    using Array = std::vector<PropertyList>;
    using Dictionary = std::map<QString, PropertyList>;

    PropertyList() : value_(false) {}
    static PropertyList boolean(bool value);
    static PropertyList integer(std::int64_t value);
    static PropertyList real(double value);
    static PropertyList string(QString value);
    static PropertyList date(QDateTime value);
    static PropertyList data(QByteArray value);
    static PropertyList array(Array items);
    static PropertyList dictionary(Dictionary members);

    // Reads an XML ("<?xml" / "<plist") or binary ("bplist00") document; throws
    // PropertyListError on anything malformed, truncated, cyclic or too deeply nested.
    static PropertyList parse(const QByteArray& bytes);

    // The variant's alternatives stand in the order of Type.
    Type type() const { return static_cast<Type>(value_.index()); }
    bool isBoolean() const { return type() == Type::Boolean; }
    bool isInteger() const { return type() == Type::Integer; }
    bool isString() const { return type() == Type::String; }
    bool isDictionary() const { return type() == Type::Dictionary; }

    // Typed reads; a value of another type throws PropertyListError.
    bool toBoolean() const;
    std::int64_t toInteger() const;
    double toReal() const;
    const QString& toString() const;
    const QDateTime& toDate() const;
    const QByteArray& toData() const;
    const Array& toArray() const;
    const Dictionary& toDictionary() const;

    // The member of a dictionary, or nullptr (also on other types).
    const PropertyList* find(const QString& key) const;

    bool operator==(const PropertyList& other) const;

private:
    using Value = std::variant<bool, std::int64_t, double, QString, QDateTime, QByteArray,
                               std::shared_ptr<const Array>, std::shared_ptr<const Dictionary>>;
    template <Type T> using Alternative = std::variant_alternative_t<std::size_t(T), Value>;
    static_assert(std::is_same_v<Alternative<Type::Boolean>, bool> &&
                  std::is_same_v<Alternative<Type::Integer>, std::int64_t> &&
                  std::is_same_v<Alternative<Type::Real>, double> &&
                  std::is_same_v<Alternative<Type::String>, QString> &&
                  std::is_same_v<Alternative<Type::Date>, QDateTime> &&
                  std::is_same_v<Alternative<Type::Data>, QByteArray> &&
                  std::is_same_v<Alternative<Type::Array>, std::shared_ptr<const Array>> &&
                  std::is_same_v<Alternative<Type::Dictionary>, std::shared_ptr<const Dictionary>>);
    explicit PropertyList(Value value) : value_(std::move(value)) {}

    Value value_;
};

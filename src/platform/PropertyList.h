#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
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

    Type type() const { return type_; }
    bool isBoolean() const { return type_ == Type::Boolean; }
    bool isInteger() const { return type_ == Type::Integer; }
    bool isString() const { return type_ == Type::String; }
    bool isDictionary() const { return type_ == Type::Dictionary; }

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
    Type type_ = Type::Boolean;
    std::variant<bool, std::int64_t, double, QString, QDateTime, QByteArray,
                 std::shared_ptr<const Array>, std::shared_ptr<const Dictionary>>
        value_;
};

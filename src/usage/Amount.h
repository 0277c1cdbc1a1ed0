#pragma once

#include "cli/Wire.h"

#include <optional>
#include <string_view>

// One money or token figure of a usage or spend reply: a JSON number, a numeric string, or
// nothing usable. An unusable value never fails a decode; it leaves an amount without a value.
struct Amount {
    std::optional<double> value;

    // Any JSON value: numbers as they are, strings read strictly, everything else no value.
    static Amount fromJson(const Json& json);
    // The member as an optional amount: absent or null gives none.
    static std::optional<Amount> field(const Wire::Fields& fields, std::string_view key);

    // The whole text must be one floating-point literal ("12.5", "-3", "1e3", "+2", "inf");
    // leading white space, a NUL or trailing characters give none.
    static std::optional<double> parseStrict(std::string_view text);

    bool hasValue() const { return value.has_value(); }
    bool isFinite() const;
    // Finite and above 0.
    bool isPositive() const;

    // Rule A: billed spend first, then a positive estimate, then whatever spend there is.
    static std::optional<Amount> cost(const std::optional<Amount>& estimated,
                                      const std::optional<Amount>& spend);
    // Rule B: preferBilled takes a finite spend (0 and negatives too); otherwise a positive
    // estimate first.
    static std::optional<Amount> cost(const std::optional<Amount>& estimated,
                                      const std::optional<Amount>& spend, bool preferBilled);

    // Both without a value, or equal values (NaN equals nothing).
    bool operator==(const Amount& other) const;
};

// The number of an optional amount (none when absent or without a value).
inline std::optional<double> valueOf(const std::optional<Amount>& amount) {
    return amount ? amount->value : std::nullopt;
}

// Present with a positive value.
inline bool isPositive(const std::optional<Amount>& amount) {
    return amount && amount->isPositive();
}

// The number of an optional amount; 0 when absent or without a value.
inline double valueOr0(const std::optional<Amount>& amount) {
    return valueOf(amount).value_or(0.0);
}

// The value when present, finite and above 0; else 0.
inline double positiveOr0(const std::optional<Amount>& amount) {
    return isPositive(amount) ? *amount->value : 0.0;
}

/*
 * Turns loosely typed JSON members into money or token figures and picks which of two figures
 * counts as a cost. Input runs from field through fromJson to parseStrict, and text that fails the
 * strict parse ends as an amount without a value instead of an error. The cost rules and the
 * comparison work on such amounts and test for a usable number before reading it.
 */
#include "usage/Amount.h"

#include <charconv>
#include <cmath>

Amount Amount::fromJson(const Json& json) {
    if (json.isNumber())
        return Amount{json.toDouble()};
    if (json.isString())
        return Amount{parseStrict(json.toString())};
    return Amount{};
}

std::optional<Amount> Amount::field(const Wire::Fields& fields, std::string_view key) {
    const Json* member = fields.raw(key);
    // A missing member gives nullopt, while a present one of the wrong type still gives an Amount,
    // only with an empty value, so callers can tell the two apart.
    if (!member || member->isNull())
        return std::nullopt;
    return fromJson(*member);
}

std::optional<double> Amount::parseStrict(std::string_view text) {
    // from_chars never skips white space and ignores the process locale, unlike strtod.
    std::string_view rest = text;
    bool negative = false;
    // from_chars takes no leading '+', so the sign is cut off here and applied at the end.
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // A second sign must be refused here: from_chars would read the rest of "--3" as -3 and the
    // result would become 3.
    if (rest.empty() || rest.front() == '+' || rest.front() == '-')
        return std::nullopt;
    auto format = std::chars_format::general;
    // from_chars knows no "0x" prefix, so it is removed and "0x10" reads as 16. A bare "0x" stays
    // in general format, where parsing stops at the x and the end check refuses it.
    if (rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        rest.remove_prefix(2);
        format = std::chars_format::hex;
        if (rest.empty() || rest.front() == '+' || rest.front() == '-')
            return std::nullopt;
    }
    double number = 0;
    const auto [end, error] =
        std::from_chars(rest.data(), rest.data() + rest.size(), number, format);
    // A number out of range, such as "1e999", is an error here and gives none, not infinity.
    if (error != std::errc() || end != rest.data() + rest.size())
        return std::nullopt;
    return negative ? -number : number;
}

bool Amount::isFinite() const {
    return value && std::isfinite(*value);
}

bool Amount::isPositive() const {
    return isFinite() && *value > 0;
}

std::optional<Amount> Amount::cost(const std::optional<Amount>& estimated,
                                   const std::optional<Amount>& spend) {
    // The :: is needed because the member isPositive hides the free function. With spend 0 and
    // estimate 4 the result is 4; with spend -1 and no estimate it is -1.
    if (::isPositive(spend))
        return spend;
    if (::isPositive(estimated))
        return estimated;
    if (spend)
        return spend;
    return estimated;
}

std::optional<Amount> Amount::cost(const std::optional<Amount>& estimated,
                                   const std::optional<Amount>& spend, bool preferBilled) {
    if (preferBilled)
        return spend && spend->isFinite() ? spend : estimated;
    // With estimate 3 and spend 5 this gives 3, where the rule without the flag gives 5.
    if (::isPositive(estimated))
        return estimated;
    return spend ? spend : estimated;
}

bool Amount::operator==(const Amount& other) const {
    if (!value || !other.value)
        return !value && !other.value;
    return *value == *other.value;
}

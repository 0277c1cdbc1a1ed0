#pragma once

#include "platform/Json.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>

// The value of one event field. Callers write plain literals: "codex", 3, 1.5, true.
class TelemetryValue {
public:
    TelemetryValue(const char* text) : value_(QString::fromUtf8(text)) {}
    TelemetryValue(QString text) : value_(std::move(text)) {}
    TelemetryValue(int number) : value_(std::int64_t(number)) {}
    TelemetryValue(long number) : value_(std::int64_t(number)) {}
    TelemetryValue(long long number) : value_(std::int64_t(number)) {}
    TelemetryValue(double number) : value_(number) {}
    TelemetryValue(bool flag) : value_(flag) {}

    const QString* string() const { return std::get_if<QString>(&value_); }
    const std::int64_t* integer() const { return std::get_if<std::int64_t>(&value_); }
    const double* number() const { return std::get_if<double>(&value_); }
    const bool* boolean() const { return std::get_if<bool>(&value_); }

    // The form every upload carries: text cut to 120 user-perceived characters, a non-finite
    // number as the integer 0.
    Json json() const;

    // Same case and equal payload; NaN never equals itself.
    bool operator==(const TelemetryValue& other) const { return value_ == other.value_; }

    static constexpr int textLimit = 120;

private:
    std::variant<QString, std::int64_t, double, bool> value_;
};

using TelemetryFields = std::map<QString, TelemetryValue>;
using TelemetryTime = std::chrono::system_clock::time_point;

// The first `limit` grapheme clusters of the text.
QString telemetryPrefix(const QString& text, int limit = TelemetryValue::textLimit);

enum class TelemetryLevel { info, warn, error };

QString telemetryLevelText(TelemetryLevel level);
std::optional<TelemetryLevel> telemetryLevel(const QString& text);

struct TelemetryEvent {
    QString name;
    TelemetryLevel level = TelemetryLevel::info;
    TelemetryFields fields;
    TelemetryTime date;
    bool retried = false;

    bool operator==(const TelemetryEvent&) const = default;
};

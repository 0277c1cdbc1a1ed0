#pragma once

#include <QLocale>
#include <QString>
#include <array>
#include <optional>

struct SpendProgress;

// What the status item shows beside the mark. Stored by raw value (the case name) in the user
// default "statusDisplay"; a missing or unknown stored value means `spent`.
enum class StatusDisplay { pelmFill, spent, saved, budgetPercent };

namespace StatusDisplays {

inline constexpr std::array<StatusDisplay, 4> allCases{StatusDisplay::pelmFill,
                                                       StatusDisplay::spent, StatusDisplay::saved,
                                                       StatusDisplay::budgetPercent};

inline const char* defaultsKey = "statusDisplay";

QString rawValue(StatusDisplay mode);
// Exact raw values only.
std::optional<StatusDisplay> fromRawValue(const QString& raw);
// The stored choice: `spent` when missing or unknown.
StatusDisplay restored(const std::optional<QString>& stored);
// The menu text ("Spent today").
QString title(StatusDisplay mode);

// The title text beside the mark: none for `pelmFill`; "—" when the figure is missing or not
// finite; the day's spend or savings in US dollars; the share of the spend limit in percent.
std::optional<QString> text(StatusDisplay mode, std::optional<double> spend,
                            std::optional<double> savings,
                            const std::optional<SpendProgress>& limit,
                            const QLocale& locale = QLocale());

} // namespace StatusDisplays

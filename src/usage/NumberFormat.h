#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// Money and count texts shared by rows, cards, headers, the status title and the spend limit.
// Money is always US dollars. Texts the user reads follow the given locale (by default the
// current one, read again at every call); the compact suffix forms always write a point.
namespace Wire {

// The one text for a missing or non-finite number.
inline const QString unavailable = QStringLiteral("Unavailable");

// Currency text of the value ($1,234.50 in en_US), or "Unavailable".
QString money(std::optional<double> value, const QLocale& locale = QLocale());

// The value rounded to a whole number with grouping (1,235), or "Unavailable".
QString count(std::optional<double> value, const QLocale& locale = QLocale());

// 1.2K, 1.05M, 2B from a magnitude of 999.95 up (with a margin: 999,960 is 1M); below that the
// whole number of count().
QString compactCount(std::optional<double> value, const QLocale& locale = QLocale());

// "$1.5K", "$1.23M", "$2B" from 1,000 up (no carry: 999,999 is $1,000K); money() below.
QString shortMoney(std::optional<double> value, const QLocale& locale = QLocale());

// "$2.00 / 1M" or "<$0.01 / 1M"; none without a usable spend and a positive token count.
std::optional<QString> costPerMillionTokens(std::optional<double> spend,
                                            std::optional<double> tokens,
                                            const QLocale& locale = QLocale());

// A share (0.42) as a whole percentage in the locale's percent style ("42%" in en_US,
// "42 %" in fr_FR), rounded the way the locale's formatter rounds.
QString percent(double share, const QLocale& locale = QLocale());

// Currency text with a fixed number of fraction digits (0 rounds to whole dollars); the common
// step of the chart formatters. Not checked for finiteness.
QString currency(double value, int fractionDigits, const QLocale& locale = QLocale());

// A moment in local time in the locale's styles: the short time alone ("2:05 PM"), or after
// the abbreviated date ("Jun 5, 2026, 2:05 PM").
QString time(const QDateTime& moment, bool withDate, const QLocale& locale = QLocale());

} // namespace Wire

/*
 * Turns numbers and moments into display text through ICU. The number functions in Wire pick a
 * Style and take a formatter for it from a cache shared by all threads; when ICU reports an error,
 * plain Qt number text stands in. Functions that take an optional answer a missing, NaN or
 * infinite value before any formatting. time() stands apart and builds its own ICU date formatter
 * at each call. The mutex inside formatter() guards the cache, so callers need no lock or order of
 * calls.
 */
#include "usage/NumberFormat.h"

#include <QTimeZone>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unicode/datefmt.h>
#include <unicode/numberformatter.h>
#include <unicode/timezone.h>

namespace {

namespace number = icu::number;

// The Posix styles replace the caller's locale with a fixed one in make(), so their decimal sign
// is a point everywhere; the others follow the caller's locale.
enum class Style { Currency, CurrencyWhole, Whole, UpToTwo, UpToOnePosix, UpToTwoPosix, Percent };

constexpr char16_t usd[] = u"USD";

// The C locale (LANG unset, or C.UTF-8) reads as American English, not ICU's POSIX form, which
// spaces the currency sign off ("$ 293.42").
std::string icuLocaleName(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return "en_US";
    return locale.name().toStdString();
}

// Each builder step returns a new formatter and leaves the old one unchanged, so every case must
// assign back to f. The locale comes last because a case may replace the name.
number::LocalizedNumberFormatter make(Style style, const std::string& localeName) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::CurrencyUnit dollars(usd, status);
    number::UnlocalizedNumberFormatter f = number::NumberFormatter::with();
    std::string name = localeName;
    switch (style) {
    case Style::Currency:
        // No precision is set, so the dollar's standard two fraction digits apply: 1234.5 gives
        // $1,234.50 in en_US.
        f = f.unit(dollars);
        break;
    case Style::CurrencyWhole:
        f = f.unit(dollars).precision(number::Precision::integer());
        break;
    case Style::Whole:
        f = f.precision(number::Precision::integer());
        break;
    case Style::UpToTwo:
        f = f.precision(number::Precision::maxFraction(2));
        break;
    case Style::UpToOnePosix:
        f = f.precision(number::Precision::maxFraction(1));
        name = "en_US_POSIX";
        break;
    case Style::UpToTwoPosix:
        f = f.precision(number::Precision::maxFraction(2));
        name = "en_US_POSIX";
        break;
    case Style::Percent:
        // The percent unit only adds the sign; the scale does the multiplying, so 0.42 becomes 42
        // and then "42%".
        f = f.unit(icu::NoUnit::percent())
                .scale(number::Scale::powerOfTen(2))
                .precision(number::Precision::integer());
        break;
    }
    return f.locale(icu::Locale(name.c_str()));
}

// Building an ICU formatter costs far more than using one, and rows format on every redraw, so
// formatters are kept per style and locale. Formatting with a kept one is thread-safe.
std::shared_ptr<const number::LocalizedNumberFormatter> formatter(Style style,
                                                                  const QLocale& locale) {
    static std::mutex lock;
    static std::map<std::pair<Style, std::string>,
                    std::shared_ptr<const number::LocalizedNumberFormatter>>
        cache;
    auto key = std::make_pair(style, icuLocaleName(locale));
    // Held while a missing formatter is built too, so two threads asking for the same key build it
    // once.
    std::lock_guard guard(lock);
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    // Bounds the map: a new key that arrives while 65 entries are held empties it first.
    // Formatters still in use survive, since their callers hold a shared_ptr.
    if (cache.size() > 64)
        cache.clear();
    auto made = std::make_shared<const number::LocalizedNumberFormatter>(make(style, key.second));
    cache.emplace(key, made);
    return made;
}

// None when the formatter fails.
std::optional<QString> formatted(Style style, double value, const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        formatter(style, locale)->formatDouble(value, status).toString(status);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU and QChar both use UTF-16 units. The length is passed because the buffer need not end in
    // a zero, and QString copies the units before the ICU text is destroyed.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// The fallback knows neither style nor locale, so it has no currency sign, suffix or grouping.
QString format(Style style, double value, const QLocale& locale) {
    if (auto text = formatted(style, value, locale))
        return *text;
    return QString::number(value);
}

bool usable(std::optional<double> value) {
    return value && std::isfinite(*value);
}

} // namespace

namespace Wire {

QString percent(double share, const QLocale& locale) {
    // Uses formatted() directly, because the fallback of format() would print the raw share, 0.42,
    // where 42% is meant.
    if (auto text = formatted(Style::Percent, share, locale))
        return *text;
    return QString::number(qRound(share * 100)) + QLatin1Char('%');
}

QString currency(double value, int fractionDigits, const QLocale& locale) {
    // Only 0 is told apart; any other digit count takes the currency's two digits.
    return format(fractionDigits == 0 ? Style::CurrencyWhole : Style::Currency, value, locale);
}

QString money(std::optional<double> value, const QLocale& locale) {
    if (!usable(value))
        return unavailable;
    return format(Style::Currency, *value, locale);
}

QString count(std::optional<double> value, const QLocale& locale) {
    if (!usable(value))
        return unavailable;
    return format(Style::Whole, *value, locale);
}

QString compactCount(std::optional<double> value, const QLocale& locale) {
    if (!usable(value))
        return unavailable;
    struct Unit {
        double size;
        const char* suffix;
        Style style;
    };
    // Largest first, since the loop in compactCount() takes the first unit that fits.
    static constexpr Unit units[] = {{1e9, "B", Style::UpToTwoPosix},
                                     {1e6, "M", Style::UpToTwoPosix},
                                     {1e3, "K", Style::UpToOnePosix}};
    const double magnitude = std::fabs(*value);
    for (const Unit& unit : units)
        if (magnitude >= 0.99995 * unit.size)
            return format(unit.style, *value / unit.size, locale) + QLatin1String(unit.suffix);
    return count(value, locale);
}

QString shortMoney(std::optional<double> value, const QLocale& locale) {
    if (!usable(value))
        return unavailable;
    const double magnitude = std::fabs(*value);
    // Compared before rounding, so 999.999 still takes the full currency form and reads $1,000.00
    // in en_US.
    if (magnitude < 1000)
        return format(Style::Currency, *value, locale);
    double unit = 1e3;
    const char* suffix = "K";
    if (magnitude >= 1e9) {
        unit = 1e9;
        suffix = "B";
    } else if (magnitude >= 1e6) {
        unit = 1e6;
        suffix = "M";
    }
    // The sign is written by hand because UpToTwo is a plain number style: 1,234,567 is divided to
    // 1.234567 and gives $1.23M in en_US.
    return QStringLiteral("$") + format(Style::UpToTwo, *value / unit, locale) +
           QLatin1String(suffix);
}

std::optional<QString> costPerMillionTokens(std::optional<double> spend,
                                            std::optional<double> tokens, const QLocale& locale) {
    if (!usable(spend) || !usable(tokens) || *spend < 0 || *tokens <= 0)
        return std::nullopt;
    // A spend of 3 over 1,500,000 tokens is 3 / 1.5, so "$2.00 / 1M". A minute token count can
    // push the quotient to infinity, which the next check turns into no text.
    const double rate = *spend / (*tokens / 1'000'000.0);
    if (!std::isfinite(rate))
        return std::nullopt;
    // Below half a cent the currency style would show $0.00 for a real cost. A rate of exactly 0
    // skips this and does read $0.00.
    if (rate > 0 && rate < 0.005)
        return QStringLiteral("<$0.01 / 1M");
    return format(Style::Currency, rate, locale) + QStringLiteral(" / 1M");
}

QString time(const QDateTime& moment, bool withDate, const QLocale& locale) {
    const icu::Locale where(icuLocaleName(locale).c_str());
    std::unique_ptr<icu::DateFormat> format(
        withDate ? icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium,
                                                           icu::DateFormat::kShort, where)
                 : icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, where));
    if (!format)
        return locale.toString(moment.toLocalTime(), QLocale::ShortFormat);
    // The zone Qt's local time is in now (ICU keeps the one it first saw).
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // The format takes ownership of the zone, so it must not be deleted here.
    format->adoptTimeZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone.constData())));
    icu::UnicodeString text;
    // UDate counts milliseconds since the epoch, as Qt does, so the instant passes unchanged and
    // the zone set above makes it local.
    format->format(UDate(moment.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace Wire

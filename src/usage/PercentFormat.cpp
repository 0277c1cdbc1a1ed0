/*
 * Formats a share as a whole percentage with one ICU formatter per locale name, built on first use
 * and kept in a map that a mutex guards.
 */
#include "usage/PercentFormat.h"

#include <map>
#include <memory>
#include <mutex>
#include <unicode/numberformatter.h>

namespace {

namespace number = icu::number;

// Qt names its C locale "C", so it is mapped to a locale name ICU has.
std::string icuLocaleName(const QLocale& locale) {
    if (locale.language() == QLocale::C)
        return "en_US_POSIX";
    return locale.name().toStdString();
}

std::shared_ptr<const number::LocalizedNumberFormatter> formatter(const QLocale& locale) {
    static std::mutex lock;
    static std::map<std::string, std::shared_ptr<const number::LocalizedNumberFormatter>> cache;
    const std::string name = icuLocaleName(locale);
    std::lock_guard guard(lock);
    if (auto found = cache.find(name); found != cache.end())
        return found->second;
    // Emptying the map is harmless to a thread in the middle of formatting: it holds its own
    // shared_ptr.
    if (cache.size() > 64)
        cache.clear();
    auto made = std::make_shared<const number::LocalizedNumberFormatter>(
        number::NumberFormatter::with()
            .unit(icu::NoUnit::percent())
            .scale(number::Scale::powerOfTen(2))
            .precision(number::Precision::integer())
            .locale(icu::Locale(name.c_str())));
    cache.emplace(name, made);
    return made;
}

} // namespace

namespace Wire {

QString percent(double share, const QLocale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter(locale)->formatDouble(share, status).toString(status);
    // The fallback scales by hand, as the formatter's scale step did not run: 0.42 gives 42%.
    if (U_FAILURE(status))
        return QString::number(qRound(share * 100)) + QLatin1Char('%');
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace Wire

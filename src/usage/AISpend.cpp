/*
 * Turns decoded usage data into the figures to show: spend per day, the spending limit, and spend
 * per source outside Corvane. Decoded fields are optional, so the calculations check for presence
 * themselves and skip what they can't read. Dates come in several text forms; day() brings them to
 * yyyy-MM-dd, which compares as plain text in order of time, and the daily totals, covered range
 * and date filters rest on that. outsideSource() decides whose spend a series is, and
 * corvaneTotal() and outsideCorvane() both ask it, so no series counts in both.
 */
#include "usage/AISpend.h"

#include "usage/RefreshSchedule.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <memory>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace {

std::optional<QString> text(const Wire::Fields& f, std::string_view key) {
    return f.optional<QString>(key);
}

// QString and ICU both hold UTF-16, so the units are copied without conversion and ICU's parse
// positions can be compared with lengths.
icu::UnicodeString unicode(const QString& text) {
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// ICU formatters are not safe to share between threads, so each thread builds its own once.
std::unique_ptr<icu::SimpleDateFormat> makeFormat(const char16_t* pattern, const char* zone) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern),
                                                          icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return nullptr;
    // Strict parsing refuses impossible dates, such as 31 February, where lenient parsing would
    // roll them over into March.
    format->setLenient(false);
    // The formatter takes ownership of the zone. A null zone suits patterns whose text carries its
    // own offset.
    if (zone)
        format->adoptTimeZone(icu::TimeZone::createTimeZone(zone));
    return format;
}

// The whole text must be consumed; a prefix that happens to parse is not a date.
std::optional<QDateTime> parseWhole(icu::SimpleDateFormat* format, const QString& text) {
    if (!format)
        return std::nullopt;
    const icu::UnicodeString input = unicode(text);
    icu::ParsePosition position(0);
    const UDate date = format->parse(input, position);
    // ICU leaves the error index at -1 when parsing succeeds.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    // UDate is a double counting milliseconds since 1970, hence the rounding to an integer.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(date)), QTimeZone::utc());
}

const std::map<QString, QString>& bucketMonths() {
    static const std::map<QString, QString> months{
        {"Jan", "01"}, {"Feb", "02"}, {"Mar", "03"}, {"Apr", "04"}, {"May", "05"}, {"Jun", "06"},
        {"Jul", "07"}, {"Aug", "08"}, {"Sep", "09"}, {"Oct", "10"}, {"Nov", "11"}, {"Dec", "12"}};
    return months;
}

// Goes by QChar's idea of a number, which is wider than 0 to 9. An empty text passes, so callers
// that care must check the length.
bool allNumeric(QStringView text) {
    for (QChar c : text)
        if (!c.isNumber())
            return false;
    return true;
}

// A quick reading of the GMT form without ICU: exactly six fields between spaces, the second,
// third and fourth being day, month and year. Day "3" and month "Jun" become "06-03" behind the
// year. Weekday and time are not looked at, and a null result lets day() go on to its slower
// parser.
std::optional<QString> rfc1123Day(const QString& text) {
    const QStringList fields = text.split(u' ', Qt::SkipEmptyParts);
    if (fields.size() != 6 || fields[5] != QLatin1String("GMT"))
        return std::nullopt;
    // A decimal integer: an optional sign, then ASCII digits only.
    QStringView digits(fields[1]);
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        digits = digits.mid(1);
    // With at most four digits the number stays below 10000 and cannot overflow, while leading
    // zeros still pass.
    if (digits.isEmpty() || digits.size() > 4)
        return std::nullopt;
    int dayOfMonth = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        dayOfMonth = dayOfMonth * 10 + (c.unicode() - u'0');
    }
    if (negative || dayOfMonth < 1 || dayOfMonth > 31)
        return std::nullopt;
    const auto month = bucketMonths().find(fields[2]);
    if (month == bucketMonths().end())
        return std::nullopt;
    if (fields[3].size() != 4 || !allNumeric(fields[3]))
        return std::nullopt;
    // The day is padded to two digits because keys are compared as text, where an unpadded "9"
    // would sort after "10".
    return fields[3] + u'-' + month->second + u'-' +
           (dayOfMonth < 10 ? QStringLiteral("0") : QString()) + QString::number(dayOfMonth);
}

} // namespace

AISpend::Limit AISpend::Limit::decode(const Wire::Fields& f) {
    // The braces fill members by position, so these values must stay in the order in which the
    // struct declares them. The same holds for the other decoders.
    return Limit{Amount::field(f, "amount"),
                 Amount::field(f, "currentSpend"),
                 text(f, "interval"),
                 text(f, "name"),
                 text(f, "source"),
                 f.optional<bool>("autoLockEnabled"),
                 f.optional<std::vector<double>>("thresholdPercentages")};
}

AISpend::Series::Point AISpend::Series::Point::decode(const Wire::Fields& f) {
    return Point{text(f, "bucketDate"), Amount::field(f, "costUsd")};
}

AISpend::Series::Model AISpend::Series::Model::decode(const Wire::Fields& f) {
    return Model{text(f, "model"),
                 text(f, "modelKey"),
                 Amount::field(f, "totalCostUsd"),
                 Amount::field(f, "totalInputTokens"),
                 Amount::field(f, "totalOutputTokens"),
                 Amount::field(f, "totalCachedInputTokens")};
}

double AISpend::Series::Model::tokens() const {
    return positiveOr0(totalInputTokens) + positiveOr0(totalOutputTokens) +
           positiveOr0(totalCachedInputTokens);
}

AISpend::Series AISpend::Series::decode(const Wire::Fields& f) {
    return Series{text(f, "provider"),
                  text(f, "product"),
                  text(f, "corvaneApiKeyId"),
                  text(f, "displayLabel"),
                  Amount::field(f, "totalCostUsd"),
                  f.optional<std::vector<Model>>("modelBreakdown"),
                  f.optional<std::vector<Point>>("points")};
}

AISpend AISpend::decode(const Wire::Fields& f) {
    return AISpend{f.optional<bool>("available"),
                   f.optional<Limit>("spendLimit"),
                   f.optional<std::vector<Series>>("series"),
                   f.optional<bool>("stale"),
                   text(f, "fetchedAt"),
                   text(f, "startDate"),
                   text(f, "endDate"),
                   text(f, "reason")};
}

QString AISpend::FirstParties::rawValue(FirstParty party) {
    return party == FirstParty::vistrel ? QStringLiteral("vistrel") : QStringLiteral("lumeth");
}

// The comparison is exact, including case; an id that matches no party gives null, which
// isFirstParty() turns into false.
std::optional<AISpend::FirstParty> AISpend::FirstParties::fromRawValue(const QString& raw) {
    for (FirstParty party : allCases)
        if (rawValue(party) == raw)
            return party;
    return std::nullopt;
}

QString AISpend::FirstParties::name(FirstParty party) {
    return party == FirstParty::vistrel ? QStringLiteral("Vistrel") : QStringLiteral("Lumeth");
}

// Keyed by product id in lower case. Three spellings share one name, so their spend adds up in a
// single part.
const std::map<QString, QString>& AISpend::FirstParties::vistrelParts() {
    static const std::map<QString, QString> parts{{"snorvel", "Snorvel"},
                                                  {"vistrel", "Vistrel (legacy)"},
                                                  {"vistrel-legacy", "Vistrel (legacy)"},
                                                  {"vistrel_legacy", "Vistrel (legacy)"}};
    return parts;
}

// The product ids that mark a series as Vistrel's: the keys of vistrelParts() plus two more that
// have no part name, whose spend therefore ends in the source's own share.
const QSet<QString>& AISpend::FirstParties::vistrelProducts() {
    static const QSet<QString> products = [] {
        QSet<QString> ids{QStringLiteral("vistrel-cells"), QStringLiteral("vistrel_cells")};
        for (const auto& [id, name] : vistrelParts())
            ids.insert(id);
        return ids;
    }();
    return products;
}

// Keyed by provider in upper case, with product ids in lower case, which is how the lookups
// prepare their keys. An empty product table, as for CURSOR, means that the source is not split
// into parts.
const std::map<QString, AISpend::Direct>& AISpend::Direct::all() {
    static const std::map<QString, Direct> table{
        {"OPENAI",
         {"codex", "ChatGPT", {{"codex", "Codex"}, {"work", "Work"}, {"chatgpt", "Chat"}}}},
        {"ANTHROPIC",
         {"claude-code",
          "Claude",
          {{"claude_code", "Claude Code"},
           {"cowork", "Cowork"},
           {"chat_cowork_unified", "Chat & Cowork"}}}},
        {"CURSOR", {"cursor", "Cursor", {}}}};
    return table;
}

const QSet<QString>& AISpend::Direct::ids() {
    static const QSet<QString> ids = [] {
        QSet<QString> result;
        for (const auto& [provider, direct] : all())
            result.insert(direct.id);
        return result;
    }();
    return ids;
}

bool AISpend::Source::isFirstParty() const {
    return FirstParties::fromRawValue(id).has_value();
}

bool AISpend::Source::isDirect() const {
    return Direct::ids().contains(id);
}

// Tries the cheapest form first: hyphenated digits, then the GMT form, then ICU. The first is cut
// to ten characters, so a time or offset behind it never moves the day. In the last form the zone
// does count: 20:00 PST is 04:00 UTC on the next day, and that next day is returned.
std::optional<QString> AISpend::day(const QString& text) {
    if (text.size() >= 10 && text[4] == u'-') {
        bool iso = true;
        for (qsizetype i = 0; i < 10 && iso; ++i)
            iso = text[i].isNumber() || text[i] == u'-';
        if (iso)
            return text.left(10);
    }
    if (auto day = rfc1123Day(text))
        return day;
    // Other zones ("PST") need the zone table, which Qt's own date parser does not read.
    thread_local const auto bucket = makeFormat(u"EEE, dd MMM yyyy HH:mm:ss zzz", "GMT");
    const auto date = parseWhole(bucket.get(), text);
    if (!date)
        return std::nullopt;
    return date->toUTC().date().toString(QStringLiteral("yyyy-MM-dd"));
}

// The whole text must match a pattern, so times with and without a fraction need one each. XXXXX
// reads either "Z" or an offset such as +02:00.
std::optional<QDateTime> AISpend::fetchedDate() const {
    if (!fetchedAt)
        return std::nullopt;
    thread_local const auto withFraction =
        makeFormat(u"yyyy-MM-dd'T'HH:mm:ss.SSSSSSXXXXX", nullptr);
    thread_local const auto plain = makeFormat(u"yyyy-MM-dd'T'HH:mm:ssXXXXX", nullptr);
    if (auto date = parseWhole(withFraction.get(), *fetchedAt))
        return date;
    return parseWhole(plain.get(), *fetchedAt);
}

std::optional<QDateTime> AISpend::staleSince() const {
    // The flag is optional, and only an explicit true counts; a missing one is treated like false.
    if (stale != true)
        return std::nullopt;
    return fetchedDate();
}

// Returns the other spend if it is available and not much older than this one, otherwise null.
// When either fetch time is missing or unreadable, age can't be judged and the other is returned.
const AISpend* AISpend::yields(const AISpend* other) const {
    if (!other || !other->isAvailable())
        return nullptr;
    const auto mine = fetchedDate();
    const auto theirs = other->fetchedDate();
    if (!mine || !theirs)
        return other;
    // One and a half refresh intervals in milliseconds. With an interval of 600 s the limit is 900
    // s: another fetched 14 minutes before this one is accepted, one fetched 16 minutes before is
    // not, and a newer one passes.
    const qint64 limitMs = qint64(std::llround(1.5 * RefreshSchedule::aiSpend() * 1000));
    return *theirs >= mine->addMSecs(-limitMs) ? other : nullptr;
}

std::optional<std::pair<QString, QString>> AISpend::coveredDays() const {
    if (!startDate || !endDate)
        return std::nullopt;
    auto start = day(*startDate);
    auto end = day(*endDate);
    // An end before the start makes the range meaningless, while equal ends are a range of one
    // day.
    if (!start || !end || *end < *start)
        return std::nullopt;
    return std::make_pair(*start, *end);
}

// Both end days count as covered. An empty set is covered by any two readable ends, but without
// them the answer is false even for an empty set.
bool AISpend::covers(const QSet<QString>& days) const {
    if (!startDate || !endDate)
        return false;
    const auto start = day(*startDate);
    const auto end = day(*endDate);
    if (!start || !end)
        return false;
    for (const QString& key : days)
        if (key < *start || key > *end)
            return false;
    return true;
}

// Adds up all series, Corvane's own and outside ones alike. A day gets an entry only when a point
// passes isPositive(), so days without spend are absent, not zero.
std::map<QString, double> AISpend::dailyTotals() const {
    std::map<QString, double> totals;
    if (!isAvailable() || !series)
        return totals;
    // Bucket dates repeat across series: each raw text is read once, straight to its entry
    // (map nodes never move).
    QHash<QString, double*> entries;
    for (const Series& one : *series) {
        if (!one.points)
            continue;
        for (const Series::Point& point : *one.points) {
            if (!point.bucketDate || !isPositive(point.costUsd))
                continue;
            auto found = entries.constFind(*point.bucketDate);
            if (found == entries.constEnd()) {
                // A text that is no date is stored as null, so it is parsed once and its points
                // are skipped after that. For a readable one totals[] creates the day at 0, and
                // two spellings of the same day lead to the same entry.
                const auto key = day(*point.bucketDate);
                found = entries.insert(*point.bucketDate, key ? &totals[*key] : nullptr);
            }
            if (*found)
                **found += *valueOf(point.costUsd);
        }
    }
    return totals;
}

// Makes a readable name from a hyphenated key: "claude-opus-4-1" becomes "Claude Opus 4.1" and
// "gpt-5-codex" becomes "GPT-5 Codex". Neighbouring numbers are taken as one version and joined by
// dots.
QString AISpend::modelLabel(const QString& key) {
    QStringList words = key.split(u'-', Qt::SkipEmptyParts);
    // The word after "gpt" is merged into the first one before the loop, so a version there keeps
    // its hyphen and does not join the numbers that follow.
    if (!words.isEmpty() && words.first().toLower() == QLatin1String("gpt") && words.size() >= 2) {
        const QString second = words.takeAt(1);
        words[0] = QStringLiteral("GPT-") + second;
    }
    QStringList output;
    QStringList pending;
    // Writes out the numbers gathered so far. It has to run before each ordinary word, to keep the
    // order, and once after the loop, or a version at the end would be lost.
    const auto flush = [&] {
        if (!pending.isEmpty()) {
            output.append(pending.join(u'.'));
            pending.clear();
        }
    };
    for (const QString& word : std::as_const(words)) {
        if (allNumeric(word)) {
            pending.append(word);
            continue;
        }
        flush();
        if (word.startsWith(QLatin1String("GPT-")))
            output.append(word);
        else
            output.append(word.left(1).toUpper() + word.mid(1));
    }
    flush();
    return output.join(u' ');
}

// Gives nothing unless amount and current spend are both finite and not negative. Zero passes for
// both, so a caller that divides by the amount must expect 0.
std::optional<AISpend::Progress> AISpend::limit() const {
    if (!isAvailable() || !spendLimit)
        return std::nullopt;
    const auto amount = valueOf(spendLimit->amount);
    const auto current = valueOf(spendLimit->currentSpend);
    if (!amount || !std::isfinite(*amount) || *amount < 0 || !current || !std::isfinite(*current) ||
        *current < 0)
        return std::nullopt;
    Progress progress;
    progress.spent = *current;
    progress.amount = *amount;
    // An interval that LimitPeriod does not know is left unset, and the rest of the limit is still
    // reported.
    if (spendLimit->interval) {
        const QString lower = spendLimit->interval->toLower();
        if (LimitPeriod::unit(lower))
            progress.interval = lower;
    }
    progress.blocks = spendLimit->autoLockEnabled;
    // Cuts spaces and tabs from both ends, and no other white space. A name made of nothing else
    // stays unset.
    if (spendLimit->name) {
        qsizetype begin = 0;
        qsizetype end = spendLimit->name->size();
        const QString& name = *spendLimit->name;
        while (begin < end && (name[begin] == u' ' || name[begin] == u'\t'))
            ++begin;
        while (end > begin && (name[end - 1] == u' ' || name[end - 1] == u'\t'))
            --end;
        if (end > begin)
            progress.name = name.mid(begin, end - begin);
    }
    if (spendLimit->source)
        progress.source = spendLimit->source->toLower();
    // Drops alerts that are not finite or not above zero, then sorts upwards; equal ones are kept.
    // NaN has to go before the sort, since it would break the ordering that std::sort needs.
    for (double alert : spendLimit->thresholdPercentages.value_or(std::vector<double>{}))
        if (std::isfinite(alert) && alert > 0)
            progress.alerts.push_back(alert);
    std::sort(progress.alerts.begin(), progress.alerts.end());
    return progress;
}

namespace {

using Source = AISpend::Source;
using Part = AISpend::Source::Part;
using Amounts = std::map<QString, double>;

// Shares of at least half a cent, largest first, equal amounts by name.
std::vector<Part> parts(const Amounts& amounts, const std::map<QString, Amounts>& models) {
    std::vector<Part> result;
    for (const auto& [name, value] : amounts) {
        // Written as a negation so that NaN, for which each comparison is false, is dropped as
        // well.
        if (!(value >= 0.005))
            continue;
        const auto inner = models.find(name);
        // The inner call gets no models of its own, so nesting ends one level down.
        result.push_back(Part{
            name, value, inner == models.end() ? std::vector<Part>{} : parts(inner->second, {})});
    }
    std::stable_sort(result.begin(), result.end(), [](const Part& a, const Part& b) {
        if (a.amount != b.amount)
            return a.amount > b.amount;
        return a.name < b.name;
    });
    return result;
}

// The running sums of one outside source. parts goes by part name, models by model key, and
// partModels by part name and then model key, with QString() standing for series that have no part
// name.
struct Accumulator {
    QString name;
    double amount = 0;
    Amounts parts;
    Amounts models;
    std::map<QString, Amounts> partModels;
    bool estimated = false;
    QString tile;
    double tokens = 0;
};

} // namespace

// A display label wins outright. Otherwise provider and product are joined by a middle dot, one of
// them stands alone if the other is missing, and with neither the label is empty.
QString AISpend::seriesLabel(const Series& series) {
    if (series.displayLabel)
        return *series.displayLabel;
    QStringList present;
    if (series.provider)
        present.append(*series.provider);
    if (series.product)
        present.append(*series.product);
    return present.join(QStringLiteral(" \u00B7 "));
}

// Raises only the first letter: "deep_research" becomes "Deep research".
QString AISpend::productLabel(const QString& product) {
    QString label = product;
    label.replace(u'_', u' ');
    if (label.isEmpty())
        return label;
    return label.left(1).toUpper() + label.mid(1);
}

// Null means that the spend is Corvane's own: the series has a Corvane key, or its provider is
// PELM and it names no product. The rest is tried in order: first-party products, the direct
// providers, and finally the series' own label. The id is what outsideCorvane() groups by, so
// series that share one are merged.
std::optional<AISpend::Outside> AISpend::outsideSource(const Series& series) {
    if (series.corvaneApiKeyId)
        return std::nullopt;
    const std::optional<QString> product =
        series.product ? std::optional(series.product->toLower()) : std::nullopt;
    const std::optional<QString> provider =
        series.provider ? std::optional(series.provider->toUpper()) : std::nullopt;
    if (provider == QLatin1String("PELM") && !product)
        return std::nullopt;
    // Products come before providers, so a first-party product counts as such even when its
    // provider is in the direct table.
    if (product) {
        if (FirstParties::vistrelProducts().contains(*product) ||
            *product == QLatin1String("vistrel"))
            return Outside{QStringLiteral("vistrel"), QStringLiteral("Vistrel"),
                           FirstParty::vistrel, nullptr};
        if (*product == QLatin1String("lumeth"))
            return Outside{QStringLiteral("lumeth"), QStringLiteral("Lumeth"), FirstParty::lumeth,
                           nullptr};
    }
    if (provider) {
        // The result points into a static table, so the pointer stays valid after the return.
        const auto found = Direct::all().find(*provider);
        if (found != Direct::all().end())
            return Outside{found->second.id, found->second.name, std::nullopt, &found->second};
    }
    const QString label = seriesLabel(series);
    return Outside{label.toLower(), label, std::nullopt, nullptr};
}

// Adds up exactly the series that outsideCorvane() leaves out, limited to the given days. An empty
// set of days gives 0.
double AISpend::corvaneTotal(const QSet<QString>& dates) const {
    if (!isAvailable() || !series)
        return 0;
    double total = 0;
    for (const Series& one : *series) {
        if (outsideSource(one) || !one.points)
            continue;
        for (const Series::Point& point : *one.points) {
            if (!point.bucketDate || !isPositive(point.costUsd))
                continue;
            const auto key = day(*point.bucketDate);
            if (key && dates.contains(*key))
                total += *valueOf(point.costUsd);
        }
    }
    return total;
}

// Works in two passes. The first adds costs, parts and models into one Accumulator per source id;
// the second turns each into a Source. A source with no spend on the given days is still listed,
// with an amount of 0.
std::vector<AISpend::Source> AISpend::outsideCorvane(const QSet<QString>& dates) const {
    std::vector<Source> sources;
    if (!isAvailable() || !series)
        return sources;
    // The same bucket dates repeat across series; each is read once per call.
    QHash<QString, bool> inSet;
    // QHash keeps no order, so the ids are noted here as they first appear and the result follows
    // that.
    QStringList order;
    QHash<QString, Accumulator> entries;
    for (const Series& one : *series) {
        const auto outside = outsideSource(one);
        if (!outside)
            continue;
        const std::optional<QString> product =
            one.product ? std::optional(one.product->toLower()) : std::nullopt;

        double sum = 0;
        if (one.points) {
            for (const Series::Point& point : *one.points) {
                if (!point.bucketDate || !isPositive(point.costUsd))
                    continue;
                auto cached = inSet.find(*point.bucketDate);
                if (cached == inSet.end()) {
                    const auto key = day(*point.bucketDate);
                    // Unreadable dates are cached as false and so are left out of the sum.
                    cached = inSet.insert(*point.bucketDate, key && dates.contains(*key));
                }
                if (*cached)
                    sum += *valueOf(point.costUsd);
            }
        }

        std::optional<QString> partName;
        QString tile;
        if (outside->firstParty) {
            // A product missing from this table gets no part name; its spend still counts towards
            // the source and shows up in the own share.
            if (product) {
                const auto& table = FirstParties::vistrelParts();
                if (const auto found = table.find(*product); found != table.end())
                    partName = found->second;
            }
            tile = FirstParties::rawValue(*outside->firstParty);
        } else if (outside->direct) {
            const auto& products = outside->direct->products;
            // With a product table each series gets a name: "Other" without a product, the table's
            // name for a known one, or a label made from the id. Their parts thus add up to the
            // source, apart from those too small to list.
            if (!products.empty()) {
                if (!product)
                    partName = QStringLiteral("Other");
                else if (const auto found = products.find(*product); found != products.end())
                    partName = found->second;
                else
                    partName = productLabel(*product);
            }
            tile = outside->direct->id;
        } else {
            tile = one.provider ? one.provider->toUpper().toLower() : outside->id;
        }

        // Name and tile come from the first series with this id; later ones only add to the sums.
        auto entry = entries.find(outside->id);
        if (entry == entries.end()) {
            order.append(outside->id);
            Accumulator fresh;
            fresh.name = outside->name;
            fresh.tile = tile;
            entry = entries.insert(outside->id, fresh);
        }
        // A QHash reference lasts only until the next insertion, and nothing more is inserted into
        // entries in this round of the loop.
        Accumulator& acc = *entry;
        acc.amount += sum;
        if (partName)
            acc.parts[*partName] += sum;

        const auto total = valueOf(one.totalCostUsd);
        if (total && sum > 0 && std::isfinite(*total) && *total > 0) {
            // A gap of more than half a cent means that the days cover just part of the series, so
            // the split by model below is an estimate. One such series marks the whole source.
            if (sum < *total - 0.005)
                acc.estimated = true;
            // Model figures cover the whole series, so they are scaled to the share spent on the
            // given days. With 3 of 12 spent on them the ratio is 0.25, and a model that cost 8
            // counts as 2. The cap at 1 keeps models from being scaled up when the points exceed
            // the total.
            const double ratio = std::min(sum / *total, 1.0);
            for (const Series::Model& model :
                 one.modelBreakdown.value_or(std::vector<Series::Model>{})) {
                if (!isPositive(model.totalCostUsd) || (!model.modelKey && !model.model))
                    continue;
                // The key is preferred to the plain model name, so models are grouped by name only
                // where a key is missing.
                const QString key = model.modelKey ? *model.modelKey : *model.model;
                const double value = *valueOf(model.totalCostUsd) * ratio;
                acc.models[key] += value;
                // Each model is counted twice on purpose of lookup: once for the source and once
                // under its part, from which the nested lists are built.
                acc.partModels[partName.value_or(QString())][key] += value;
                acc.tokens += model.tokens() * ratio;
            }
        }
    }

    sources.reserve(order.size());
    for (const QString& id : std::as_const(order)) {
        const Accumulator& acc = entries[id];
        Source source;
        source.id = id;
        source.name = acc.name;
        source.amount = acc.amount;
        source.parts = parts(acc.parts, acc.partModels);
        // The own share exists only beside at least one listed part, and not for direct sources.
        if (!source.parts.empty() && !Direct::ids().contains(id)) {
            double named = 0;
            for (const Part& part : source.parts)
                named += part.amount;
            const auto unnamed = acc.partModels.find(QString());
            // What the listed parts leave over: an amount of 10 with parts of 6 and 3 leaves 1.
            // Parts under half a cent were dropped from the list, so their money lands here too.
            // The floor at 0 catches rounding that would make the rest slightly negative.
            source.own = Part{QStringLiteral("Your sessions"), std::max(acc.amount - named, 0.0),
                              unnamed == acc.partModels.end() ? std::vector<Part>{}
                                                              : parts(unnamed->second, {})};
        }
        source.models = parts(acc.models, {});
        source.modelsEstimated = acc.estimated;
        source.tile = acc.tile;
        source.tokens = acc.tokens;
        sources.push_back(std::move(source));
    }
    return sources;
}

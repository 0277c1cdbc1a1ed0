/*
 * Holds the rules that write usage reads into the state and return the fields they wrote, for the
 * caller to announce; nothing here emits, and the time is passed in. Key 1 stands for today and
 * has its own members, while other keys index the range maps. apply() sorts a snapshot line by its
 * section and hands it to the rule for that kind of read. Writes from the cache set no stamp, so a
 * live read stays due after them. A rule that changes another published member must also return
 * its Field, or the views keep the old value.
 */
#include "companion/UsageState.h"

#include "companion/LineDecode.h"

namespace {
const QString unavailable = QStringLiteral("Harness usage is unavailable.");
} // namespace

// Harness "a" gives "a" for key 1 and "a#7" for key 7, so errors and stamps of different ranges do
// not collide.
QString UsageState::usageKey(const QString& harness, Key key) {
    return key == 1 ? harness : harness + QLatin1Char('#') + QString::number(key);
}

UsageState::Applied UsageState::apply(const SnapshotLine& line, bool cached, SteadyTime now) {
    // A line that names no days is about today.
    const Key days = line.days.value_or(1);
    if (line.section == QLatin1String("usage")) {
        auto outcome = decodeLine<Usage>(line);
        const Usage* read = outcome.get();
        // A live line is stored as a range whatever its key. Today's must go through storeToday(),
        // since of(1) does not look in rangeUsage.
        if (!cached)
            return {read != nullptr, false, read ? storeRange(days, *read, now) : failRange(days)};
        // An unreadable cached line changes nothing and marks no failure, as the live read is
        // still to come.
        if (!read)
            return {};
        Applied applied{true, false, {}};
        if (days == 1) {
            usage = *read;
            applied.written.push_back(Field::usage);
        } else {
            rangeUsage.insert_or_assign(days, *read);
            applied.written.push_back(Field::rangeUsage);
        }
        // The mark behind stale(); storeRange() or storeToday() takes it off when live usage
        // arrives.
        cachedUsage.insert(days);
        applied.written.push_back(Field::cachedUsage);
        return applied;
    }
    if (line.section == QLatin1String("harness_totals")) {
        Applied applied = applyTotals(days, decodeLine<HarnessTotals>(line), cached, now);
        if (!applied.taken)
            return applied;
        // The same line is read a second time as grouped usage. If that fails, the totals still
        // count as taken and the earlier groups stay.
        auto grouped = decodeLine<Usage>(line);
        if (const Usage* read = grouped.get()) {
            harnessGroupUsage.insert_or_assign(days, *read);
            harnessGroupFailed.erase(days);
            applied.written.insert(applied.written.end(),
                                   {Field::harnessGroupUsage, Field::harnessGroupFailed});
        }
        return applied;
    }
    if (line.section == QLatin1String("harness_usage") && line.harness)
        return applyHarnessUsage(*line.harness, days, decodeLine<Usage>(line), cached, now);
    return {};
}

UsageState::Applied UsageState::applyTotals(Key days, const ValueOrError<HarnessTotals>& outcome,
                                            bool cached, SteadyTime now) {
    const HarnessTotals* totals = outcome.get();
    if (!totals) {
        // A live failure drops the stamp so the totals are due again, and marks rows as stale just
        // where there are some. A failed cache line leaves all as it was.
        if (!cached) {
            lastHarnessTotals.erase(days);
            if (harnessTotals.count(days))
                staleHarnessTotals.insert(days);
        }
        return {};
    }
    auto rows = totals->byHarness();
    if (!rows) {
        // Just a live reply can show that the CLI gives no rows by harness; a cached one says
        // nothing about the CLI now running.
        if (!cached)
            harnessTotalsUnsupported = true;
        return {};
    }
    harnessTotals.insert_or_assign(days, *rows);
    if (!cached) {
        lastHarnessTotals[days] = now;
        staleHarnessTotals.erase(days);
    }
    return {true, !cached, {Field::harnessTotals}};
}

UsageState::Applied UsageState::applyHarnessUsage(const QString& harness, Key days,
                                                  const ValueOrError<Usage>& outcome, bool cached,
                                                  SteadyTime now) {
    const Usage* read = outcome.get();
    const QString key = usageKey(harness, days);
    if (!read && cached)
        return {};
    // live is set for a failed live read as well, so the caller emits landed() although taken is
    // false.
    Applied applied{read != nullptr, !cached, {}};
    if (!read) {
        // Usage held from an earlier read is not removed; the error stands beside it under the
        // same harness and range.
        usageErrors.insert_or_assign(key, unavailable);
        applied.written.push_back(Field::usageErrors);
    } else {
        if (days == 1) {
            harnessUsage.insert_or_assign(harness, *read);
            applied.written.push_back(Field::harnessUsage);
        } else {
            rangeHarnessUsage[days].insert_or_assign(harness, *read);
            applied.written.push_back(Field::rangeHarnessUsage);
        }
        // erase() returns how many entries went, so the field is announced just when an error was
        // cleared.
        if (usageErrors.erase(key))
            applied.written.push_back(Field::usageErrors);
    }
    // A live failure is stamped too, which keeps a failing harness from being read again on each
    // refresh before its age limit.
    if (!cached)
        lastHarnessUsage[key] = now;
    return applied;
}

std::vector<UsageState::Field> UsageState::storeToday(const Usage& today) {
    usage = today;
    cachedUsage.erase(1);
    rangeFailed.erase(1);
    usageUnavailable = false;
    return {Field::usage, Field::cachedUsage, Field::rangeFailed, Field::usageUnavailable};
}

// Today's last usage stays, but loses its cache mark, so it is reported as unavailable rather than
// stale.
std::vector<UsageState::Field> UsageState::failToday() {
    usageUnavailable = true;
    cachedUsage.erase(1);
    return {Field::usageUnavailable, Field::cachedUsage};
}

std::vector<UsageState::Field> UsageState::storeRange(Key key, const Usage& read, SteadyTime now) {
    rangeUsage.insert_or_assign(key, read);
    cachedUsage.erase(key);
    rangeFailed.erase(key);
    lastRangeLoad[key] = now;
    return {Field::rangeUsage, Field::cachedUsage, Field::rangeFailed};
}

// With usage held for key 7, just its cache mark goes and rangeFailed is untouched; with none
// held, 7 joins rangeFailed. If live usage is held, nothing is written and the result is empty.
std::vector<UsageState::Field> UsageState::failRange(Key key) {
    std::vector<Field> written;
    if (cachedUsage.erase(key))
        written.push_back(Field::cachedUsage);
    if (!rangeUsage.count(key)) {
        rangeFailed.insert(key);
        written.push_back(Field::rangeFailed);
    }
    return written;
}

std::vector<UsageState::Field> UsageState::failHarnessUsage(const QString& harness, Key key) {
    // Looked up with find(), as operator[] would add an empty entry for the range.
    const auto range = rangeHarnessUsage.find(key);
    const bool shown = key == 1 ? harnessUsage.count(harness) > 0
                                : range != rangeHarnessUsage.end() && range->second.count(harness);
    const QString usage = usageKey(harness, key);
    // An error already there is left alone and not announced again. No stamp is set, unlike in
    // applyHarnessUsage(), so the harness's own read stays due.
    if (shown || usageErrors.count(usage))
        return {};
    usageErrors.insert_or_assign(usage, unavailable);
    return {Field::usageErrors};
}

std::vector<UsageState::Field> UsageState::reset() {
    usage.reset();
    cachedUsage.clear();
    usageUnavailable = false;
    std::vector<Field> written{Field::usage, Field::cachedUsage, Field::usageUnavailable};
    // clearReads() leaves today's usage, the cache marks and rangeFailed alone, so they are
    // cleared around it here.
    for (Field field : clearReads())
        written.push_back(field);
    rangeFailed.clear();
    // Lets the next account be probed again; being bookkeeping, it has no Field in the result.
    checkedDefaultRange = false;
    defaultRangeDecided = false;
    written.insert(written.end(), {Field::rangeFailed, Field::defaultRangeDecided});
    return written;
}

std::vector<UsageState::Field> UsageState::clearReads() {
    harnessUsage.clear();
    usageErrors.clear();
    // The stamps go together with the values they date. A stamp left behind would make an empty
    // entry look recently read and hold back its next read.
    lastHarnessUsage.clear();
    harnessTotals.clear();
    lastHarnessTotals.clear();
    staleHarnessTotals.clear();
    keyTotals.clear();
    lastKeyTotals.clear();
    rangeUsage.clear();
    rangeHarnessUsage.clear();
    lastRangeLoad.clear();
    harnessGroupUsage.clear();
    harnessGroupFailed.clear();
    return {Field::harnessUsage,      Field::usageErrors,       Field::harnessTotals,
            Field::keyTotals,         Field::rangeUsage,        Field::rangeHarnessUsage,
            Field::harnessGroupUsage, Field::harnessGroupFailed};
}

// The pointer leads into the state itself: use it at once, as reset() or clearReads() may end what
// it points to.
const Usage* UsageState::of(Key key) const {
    if (key == 1)
        return usage ? &*usage : nullptr;
    auto it = rangeUsage.find(key);
    return it == rangeUsage.end() ? nullptr : &it->second;
}

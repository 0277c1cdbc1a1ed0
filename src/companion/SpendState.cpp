/*
 * Clears the AI-spend values of an account and answers questions from them, starting no read and
 * sending no signal. The two functions that write return the published fields concerned, which
 * SpendReads::write announces in that order. The const ones tell whether a range is served by the
 * base read, by its own read, or still waits.
 */
#include "companion/SpendState.h"

std::vector<SpendState::Field> SpendState::reset() {
    aiSpend.reset();
    lastAISpend.reset();
    rangeSpend.clear();
    loadingBaseSpend = false;
    refiningSpend.reset();
    pendingRefine.reset();
    lastRangeSpend.clear();
    failedRangeSpend.clear();
    cachedSpend.clear();
    savedSpend.clear();
    modelSpend.clear();
    lastModelSpend.clear();
    modelSpendUnsupported = false;
    modelSpendSources.clear();
    aiSpendFailed = false;
    aiSpendUnsupported = false;
    rangeSpendFailed.clear();
    tagKeys.clear();
    tagSpend.clear();
    lastTagRead.clear();
    knownTagKeys.clear();
    return {Field::aiSpend,          Field::rangeSpend,
            Field::failedRangeSpend, Field::cachedSpend,
            Field::modelSpend,       Field::modelSpendUnsupported,
            Field::aiSpendFailed,    Field::aiSpendUnsupported,
            Field::rangeSpendFailed, Field::tagKeys,
            Field::tagSpend};
}

// Keys below zero mark ended ranges: for the same account a read under -1 stays and one under 0
// goes. For another account these maps end up empty. aiSpend keeps its value and loses its read
// time.
std::vector<SpendState::Field> SpendState::rollOver(bool sameAccount) {
    auto keepEnded = [&](auto& map, auto rangeOf) {
        for (auto it = map.begin(); it != map.end();)
            it = (sameAccount && rangeOf(it->first) < 0) ? std::next(it) : map.erase(it);
    };
    auto byKey = [](Key key) {
        return key;
    };
    keepEnded(rangeSpend, byKey);
    keepEnded(lastRangeSpend, byKey);
    keepEnded(tagKeys, byKey);
    keepEnded(tagSpend, [](const TagRead& read) { return read.range; });
    // A tag reader's key is "tag:<range>|...".
    keepEnded(lastTagRead,
              [](const QString& key) { return key.startsWith(QLatin1String("tag:-")) ? -1 : 0; });
    keepEnded(modelSpend, byKey);
    // The cache is keyed by text: "-3" parses to -3 and stays, while baseKey's "default" does not
    // parse, counts as 0 and goes.
    keepEnded(savedSpend, [](const QString& key) {
        bool ok = false;
        qint64 k = key.toLongLong(&ok);
        return ok ? k : 0;
    });
    keepEnded(lastModelSpend, [](const ModelKey& read) { return read.range; });
    if (!sameAccount)
        knownTagKeys.clear();
    std::vector<Field> written{Field::rangeSpend, Field::tagKeys, Field::tagSpend,
                               Field::modelSpend};
    if (!rangeSpendFailed.empty()) {
        rangeSpendFailed.clear();
        written.push_back(Field::rangeSpendFailed);
    }
    refiningSpend.reset();
    pendingRefine.reset();
    lastAISpend.reset();
    return written;
}

bool SpendState::covered(const QSet<QString>& dates, const QSet<QString>& baseDates) const {
    return aiSpend ? aiSpend->covers(dates) : baseDates.contains(dates);
}

bool SpendState::loading(Key key, const QSet<QString>& dates) const {
    if (!aiSpend || !aiSpend->isAvailable() || aiSpend->covers(dates))
        return false;
    // Tested before the held read, so a range being read again is loading even with its earlier
    // result in place.
    if (loadingRangeSpend.count(key))
        return true;
    if (rangeSpend.count(key))
        return false;
    return !failedRangeSpend.count(key);
}

SpendState::Coverage SpendState::coverage(Key key, const QSet<QString>& dates) const {
    if (!aiSpend || !aiSpend->isAvailable() || aiSpend->covers(dates))
        return Coverage::complete;
    // A held read outranks a recorded failure: a key in both rangeSpend and rangeSpendFailed is
    // complete if its read is available.
    auto own = rangeSpend.find(key);
    if (own != rangeSpend.end())
        return own->second.isAvailable() ? Coverage::complete : Coverage::partial;
    return rangeSpendFailed.count(key) ? Coverage::partial : Coverage::loading;
}

#pragma once

#include "platform/Clock.h"
#include "usage/AISpend.h"
#include "usage/AISpendTags.h"
#include "usage/GroupingRead.h"
#include "usage/HistoryRange.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The outcome of one per-model AI-spend read.
struct ModelSpendRead {
    std::optional<AISpend> spend; // none: failed
    bool failed() const { return !spend; }
};

// The account's AI spend as the central model holds it: the base read, the range reads, the tag
// groupings and the per-model reads, with what of them is loading, failed or put back from the
// day's cache. A plain value: Companion writes it and announces each published change, and the
// rules that read only these values are its members.
struct SpendState {
    Q_GADGET

public:
    using Key = std::int64_t; // HistoryRange::key
    // Every published value, for SpendReads::changed(Field).
    enum class Field {
        aiSpend,
        rangeSpend,
        aiSpendFailed,
        aiSpendUnsupported,
        rangeSpendFailed,
        tagKeys,
        tagSpend,
        loadingRangeSpend,
        failedRangeSpend,
        cachedSpend,
        modelSpend,
        loadingModelSpend,
        modelSpendUnsupported,
    };
    Q_ENUM(Field)
    enum class Coverage { complete, loading, partial };
    struct TagRead {
        Key range = 0;
        QString key;
        bool operator==(const TagRead&) const = default;
        bool operator<(const TagRead& o) const {
            return range != o.range ? range < o.range : key < o.key;
        }
    };
    // The key of one per-model read: the range and the model.
    struct ModelKey {
        Key range = 0;
        QString model;
        bool operator==(const ModelKey&) const = default;
        bool operator<(const ModelKey& o) const {
            return range != o.range ? range < o.range : model < o.model;
        }
    };
    // The base read's key in the day's cache; a range read is kept under its range key.
    static QString baseKey() { return QStringLiteral("default"); }

    // Published: each write is announced under the field of its name.
    std::optional<AISpend> aiSpend;
    std::map<Key, AISpend> rangeSpend;
    bool aiSpendFailed = false;
    bool aiSpendUnsupported = false;
    std::set<Key> rangeSpendFailed;
    std::map<Key, GroupingRead<std::vector<QString>>> tagKeys;
    std::map<TagRead, GroupingRead<AISpendTags>> tagSpend;
    std::set<Key> loadingRangeSpend;
    std::set<Key> failedRangeSpend;
    std::set<QString> cachedSpend;
    std::map<Key, std::map<QString, ModelSpendRead>> modelSpend;
    std::set<ModelKey> loadingModelSpend;
    bool modelSpendUnsupported = false;

    // The reads' own bookkeeping.
    std::optional<SteadyTime> lastAISpend;
    bool loadingBaseSpend = false;
    std::optional<Key> refiningSpend;
    std::optional<HistoryRange> pendingRefine;
    std::map<Key, SteadyTime> lastRangeSpend;
    std::set<QString> loadingTagReads;
    std::map<QString, SteadyTime> lastTagRead;
    std::vector<QString> knownTagKeys;
    std::map<QString, QByteArray> savedSpend; // the day's cache, by key
    std::map<ModelKey, SteadyTime> lastModelSpend;
    std::set<QString> modelSpendSources;

    // Forgets the account's reads; the loading sets stay, as their reads still run and end them.
    // Returns the published values written, in order.
    std::vector<Field> reset();
    // A new day: the reads of ranges that ended before today stay for the same account.
    std::vector<Field> rollOver(bool sameAccount);

    // The base read answers for these dates (the dates the base read asks for while none is
    // held).
    bool covered(const QSet<QString>& dates, const QSet<QString>& baseDates) const;
    // A range's own read is still awaited; key and dates are the range's.
    bool loading(Key key, const QSet<QString>& dates) const;
    Coverage coverage(Key key, const QSet<QString>& dates) const;
};

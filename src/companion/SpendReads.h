#pragma once

#include "companion/KeyedRead.h"
#include "companion/PublishedField.h"
#include "companion/ReadScope.h"
#include "companion/SpendState.h"
#include "usage/AISpend.h"
#include "usage/ChartSpend.h"
#include "usage/GroupingRead.h"
#include "usage/HistoryRange.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The account's AI spend and the reads that bring it: the base read, the range reads with their
// refine queue, the tag groupings, the per-model reads behind the product charts, and the day's
// spend cache. It holds the SpendState and announces each published change through
// changed(Field), in assignment order (also of an equal value). Main thread only.
class SpendReads : public QObject {
    Q_OBJECT

public:
    using Key = SpendState::Key;
    using Field = SpendState::Field;
    using TagRead = SpendState::TagRead;
    using Coverage = SpendState::Coverage;

    // The day's spend cache is kept in directory; launchedAt is what a restored read is
    // measured against: written shortly before, it is not stale.
    SpendReads(const ReadScope& scope, QString directory, QDateTime launchedAt,
               QObject* parent = nullptr);

    const SpendState& state() const { return state_; }

    // ===== What the views read

    // The read that answers for the range: the base read where it covers it, else its own.
    std::optional<AISpend> spendData(const HistoryRange& range) const;
    // The range's own read is still awaited.
    bool loading(const HistoryRange& range) const;
    Coverage coverage(const HistoryRange& range) const;
    // The base read answers for the range's dates.
    bool covered(const HistoryRange& range) const;
    // Which read the charts of the range draw from.
    ChartSpend chartSpend(const HistoryRange& range) const;
    // Read shortly before launch, so shown as current.
    bool restoredRecently(const std::optional<AISpend>& read) const;

    // ===== Writes

    template <typename Rule> void write(Rule&& rule) { announce(std::forward<Rule>(rule)(state_)); }
    template <typename Change> void change(Field field, Change&& change) {
        publishChange(*this, field, state_, std::forward<Change>(change));
    }
    // The sources whose product charts read their models (not announced).
    void rememberSources(std::set<QString> ids) { state_.modelSpendSources = std::move(ids); }
    // Puts back the day's cache of the signed-in user.
    void restore();

    // ===== Reads

    // The base read, when it has aged; force reads it now.
    void loadBase(bool force = false);
    // A range's own read when it is due; force reads it now.
    void loadRange(const HistoryRange& range, bool force = false);
    void loadTagKeys(const HistoryRange& range);
    void loadTagSpend(const QString& tagKey, const HistoryRange& range, bool force);
    // The per-model reads of the sources shown with a product chart: the one named, else every
    // one remembered.
    void loadModelSpend(const HistoryRange& range, const std::optional<QString>& sourceID);

signals:
    void changed(SpendReads::Field field);
    // A live spend read landed: the rows' layout may have settled.
    void landed();

private:
    void announce(const std::vector<Field>& fields);
    void remember(const QString& key, const QByteArray& bytes);
    template <typename T>
    void loadVariant(const QString& readerKey, const HistoryRange& range, QStringList command,
                     const std::optional<GroupingRead<T>>& have, bool force,
                     std::function<std::optional<GroupingRead<T>>(const QByteArray&)> decode,
                     std::function<void(GroupingRead<T>)> store);
    QCoro::Task<void> modelSpendBatches(HistoryRange range, Key key, std::vector<QString> models,
                                        std::optional<QString> account);
    QCoro::Task<void> readModelSpend(QString model, HistoryRange range, Key key,
                                     std::optional<QString> account);

    const ReadScope& scope_;
    const QString directory_;
    const QDateTime launchedAt_;
    SpendState state_;
    KeyedRead<int> base_;
    KeyedRead<Key> ranges_;
    KeyedRead<QString> tags_;
    KeyedRead<SpendState::ModelKey> models_;
};

/*
 * Turns the held spend and usage reads into charts of a single product or harness, and fetches the
 * per-model spend a product's chart is split by. loadModelSpend picks the models that are due and
 * marks them as loading, modelSpendBatches runs them in groups, and readModelSpend stores each
 * outcome and takes the mark away. productHistory builds its chart from whatever has been stored
 * by then. Results are remembered in memos_, and a newly stored model read clears the product
 * charts there so that the next call rebuilds them.
 */
#include "cli/CLIWorker.h"
#include "cli/Command.h"
#include "cli/Wire.h"
#include "companion/Companion.h"
#include "usage/AISpendAvailability.h"
#include "usage/ProductSpendChart.h"
#include "usage/RefreshSchedule.h"

#include <QPointer>

// Spend outside the service per range, the per-model AI-spend reads behind the product charts,
// and the chart of one harness.

std::vector<AISpend::Source> Companion::outsideCorvane(const HistoryRange& range) {
    const Key key = keyOf(range);
    if (auto it = memos_.outside.find(key); it != memos_.outside.end())
        return it->second;
    std::vector<AISpend::Source> sources;
    if (auto read = spendData(range))
        sources = read->outsideCorvane(range.spendDates(now(), calendar()));
    // An empty list is remembered as well, so spend that arrives later shows here once
    // memos_.outside is cleared.
    memos_.outside[key] = sources;
    return sources;
}

ChartSpend Companion::chartSpend(const HistoryRange& range) {
    if (preview_)
        return preview_->chartSpend(spendData(range));
    const Key key = keyOf(range);
    auto own = spend_.rangeSpend.find(key);
    // The range's own read is passed beside the base read, each with its failure flag, and
    // ChartSpend::choose settles which one the chart uses.
    return ChartSpend::choose(range.spendDates(now(), calendar()), spend_.aiSpend,
                              own == spend_.rangeSpend.end() ? std::nullopt
                                                             : std::optional<AISpend>(own->second),
                              spend_.aiSpendFailed, spend_.rangeSpendFailed.count(key) > 0);
}

// With a source given, that source is added to the remembered ones and its models alone are read.
// Without one, the models of the sources asked for so far are refreshed, so nothing is read until
// some product has been opened.
void Companion::loadModelSpend(const HistoryRange& range, const std::optional<QString>& sourceID) {
    if (!canRead() || spend_.modelSpendUnsupported)
        return;
    std::set<QString> serve;
    if (sourceID) {
        spend_.modelSpendSources.insert(*sourceID);
        serve.insert(*sourceID);
    } else {
        serve = spend_.modelSpendSources;
    }
    if (serve.empty())
        return;
    // A range that ends today can still gain spend, so it has a freshness limit of its own, apart
    // from that of an ended range.
    const double fresh = range.endsToday(now(), calendar()) ? RefreshSchedule::aiSpend()
                                                            : RefreshSchedule::endedAISpend();
    std::vector<AISpend::Source> sources;
    for (const AISpend::Source& source : outsideCorvane(range))
        if (serve.count(source.id))
            sources.push_back(source);
    const Key key = keyOf(range);
    std::vector<QString> due;
    for (const QString& model : ProductSpendChart::modelsToRead(sources)) {
        if (auto l = spend_.loadingModelSpend.find(key);
            l != spend_.loadingModelSpend.end() && l->second.count(model))
            continue;
        std::optional<ModelSpendRead> read;
        if (auto r = spend_.modelSpend.find(key); r != spend_.modelSpend.end())
            if (auto m = r->second.find(model); m != r->second.end())
                read = m->second;
        // A model with no recorded read time counts as endlessly old, so no age limit holds it
        // back.
        double age = 1e18;
        if (auto s = spend_.lastModelSpend.find(key); s != spend_.lastModelSpend.end())
            if (auto m = s->second.find(model); m != s->second.end())
                age = secondsSince(m->second);
        // A good read is kept while younger than the freshness limit. A failed or stale one is
        // tried again sooner or later by a different measure, once it is older than
        // RefreshSchedule::open(), which keeps repeated calls from asking again at once.
        if (read) {
            bool staleRead = !read->failed() && read->spend->stale == true;
            if (!read->failed() && !staleRead && age < fresh)
                continue;
            if ((read->failed() || staleRead) && !(age > RefreshSchedule::open()))
                continue;
        }
        due.push_back(model);
    }
    if (due.empty())
        return;
    // The models are marked before the first batch starts, so a second call made meanwhile skips
    // them, including those whose batch is still waiting its turn.
    update(Field::loadingModelSpend, spend_.loadingModelSpend, [&](auto& map) {
        for (const QString& model : due)
            map[key].insert(model);
    });
    modelSpendBatches(range, std::move(due), signedInUser());
}

// The arguments are taken by value because the coroutine outlives the call that started it. The
// account is the one signed in at the start, against which each reply is checked.
QCoro::Task<void> Companion::modelSpendBatches(HistoryRange range, std::vector<QString> models,
                                               std::optional<QString> account) {
    QPointer<Companion> self(this);
    for (std::size_t start = 0; start < models.size(); start += ProductSpendChart::maxModels) {
        if (!self)
            co_return;
        std::vector<QCoro::Task<void>> batch;
        // A QCoro task starts running when it is created, so the reads of a batch run side by side
        // and the loop below merely waits for them. With a batch size of 3, seven models would go
        // as 3, 3 and 1.
        for (std::size_t i = start;
             i < std::min(models.size(), start + ProductSpendChart::maxModels); ++i)
            batch.push_back(readModelSpend(models[i], range, account));
        for (auto& read : batch)
            co_await read;
    }
}

QCoro::Task<void> Companion::readModelSpend(QString model, HistoryRange range,
                                            std::optional<QString> account) {
    QPointer<Companion> self(this);
    const Key key = keyOf(range);
    const QString reader =
        QStringLiteral("model:") + QString::number(key) + QLatin1Char(':') + model;
    auto worker = gateway_->newReader(reader);
    // An earlier batch may have found the grouping unsupported. The remaining models then skip the
    // command but still go on to the end, where their loading marks are removed.
    if (!spend_.modelSpendUnsupported && !quitting_) {
        // The time is taken before the command runs, so a read that fails also has an age.
        spend_.lastModelSpend[key][model] = now();
        QStringList arguments =
            Command::aiSpendModel(range.spendArguments(now(), calendar()), model);
        auto reading = gateway_->attempt(arguments, worker, 55);
        ValueOrError<QByteArray> reply = co_await reading;
        const QByteArray* bytes = reply.get();
        std::exception_ptr error = reply.error();
        if (!self)
            co_return;

        // An empty spend is stored as a failed read, which is different from no entry at all: a
        // failure settles the chart, a missing entry leaves it pending.
        auto store = [&](std::optional<AISpend> spend) {
            update(Field::modelSpend, spend_.modelSpend, [&](auto& map) {
                map[key].insert_or_assign(model, ModelSpendRead{std::move(spend)});
            });
            memos_.productCharts.clear();
        };
        auto unsupported = [&] {
            publish(Field::modelSpendUnsupported, spend_.modelSpendUnsupported, true);
            memos_.productCharts.clear();
        };
        // Compared after the wait, since the account may have changed while the command ran.
        bool sameAccount = signedInUser() == account;
        std::optional<AISpend> read;
        bool hidden = false;
        if (bytes && sameAccount) {
            // The reply is first decoded just for whether it hides the grouping. A failure here is
            // ignored, because the full decode below decides and keeps its own error.
            try {
                hidden = CLIGateway::decodeReply<AISpendAvailability>(*bytes).hidesGrouping();
            } catch (...) {
            }
            if (!hidden) {
                try {
                    read = CLIGateway::decodeReply<AISpend>(*bytes);
                } catch (...) {
                    error = std::current_exception();
                }
            }
        }
        if (bytes && !sameAccount) {
            // Another account's reply.
        } else if (hidden) {
            unsupported();
        } else if (read) {
            bool available = read->isAvailable();
            store(available ? std::move(read) : std::nullopt);
        } else if (CLIGateway::rejectsArguments(error)) {
            unsupported();
        } else {
            // A failure does not replace a figure that was read before, so the chart keeps its
            // older spend. A cancelled read or one for another account leaves no failure behind
            // either.
            bool hasSpend = false;
            if (auto r = spend_.modelSpend.find(key); r != spend_.modelSpend.end())
                if (auto m = r->second.find(model); m != r->second.end())
                    hasSpend = !m->second.failed();
            if (sameAccount && !worker->isCancelled() && !hasSpend)
                store(std::nullopt);
        }
    }
    // Reached by each outcome while the companion lives, dropped replies included; a mark left
    // behind would keep the model from being read again. A range with no marks left is removed
    // from the map.
    update(Field::loadingModelSpend, spend_.loadingModelSpend, [&](auto& map) {
        if (auto l = map.find(key); l != map.end()) {
            l->second.erase(model);
            if (l->second.empty())
                map.erase(l);
        }
    });
    gateway_->endReader(reader, worker);
}

bool Companion::productChartFailed(const HistoryRange& range) {
    ChartSpend spend = chartSpend(range);
    if (spend.kind == ChartSpend::Kind::failed)
        return true;
    return spend.kind == ChartSpend::Kind::use && !spend.read->isAvailable();
}

// One failed model ends the wait even if others are missing: with the first unread and the second
// failed the answer is false, as the split can no longer be completed.
bool Companion::productModelsPending(const QString& sourceID, const HistoryRange& range) {
    if (!canRead() || spend_.modelSpendUnsupported)
        return false;
    const AISpend::Source* source = nullptr;
    // The list is held in a local because source points into it.
    std::vector<AISpend::Source> sources = outsideCorvane(range);
    for (const AISpend::Source& s : sources)
        if (s.id == sourceID)
            source = &s;
    std::vector<QString> models = ProductSpendChart::topModels(source);
    if (models.empty())
        return false;
    const Key key = keyOf(range);
    auto reads = spend_.modelSpend.find(key);
    bool missing = false;
    for (const QString& model : models) {
        if (reads == spend_.modelSpend.end() || !reads->second.count(model)) {
            missing = true;
            continue;
        }
        if (reads->second.at(model).failed())
            return false;
    }
    return missing;
}

std::optional<UsageHistory> Companion::productHistory(const QString& sourceID, const QString& name,
                                                      const HistoryRange& range) {
    const Key key = keyOf(range);
    const QString cacheKey = QString::number(key) + QLatin1Char('|') + sourceID;
    if (auto it = memos_.productCharts.find(cacheKey); it != memos_.productCharts.end())
        return it->second;
    ChartSpend spend = chartSpend(range);
    if (spend.kind != ChartSpend::Kind::use || !spend.read->isAvailable())
        return std::nullopt;
    std::vector<AISpend::Source> sources = outsideCorvane(range);
    const AISpend::Source* source = nullptr;
    for (const AISpend::Source& s : sources)
        if (s.id == sourceID)
            source = &s;

    // No value means a chart without the split by model. That is the case when the grouping is
    // unsupported, or when one of the top models is unread or failed, since a partial split is not
    // passed on.
    std::optional<std::vector<ProductSpendChart::ModelRead>> models;
    bool pending = false;
    if (!spend_.modelSpendUnsupported) {
        models.emplace();
        auto reads = spend_.modelSpend.find(key);
        for (const QString& model : ProductSpendChart::topModels(source)) {
            const ModelSpendRead* read = nullptr;
            if (reads != spend_.modelSpend.end())
                if (auto m = reads->second.find(model); m != reads->second.end())
                    read = &m->second;
            if (!read) {
                // Waiting makes sense only while reads are possible; otherwise the chart without
                // the split is final and may be remembered.
                pending = canRead();
                models.reset();
                break;
            }
            if (read->failed()) {
                models.reset();
                break;
            }
            models->emplace_back(model, *read->spend);
        }
    }

    const QSet<QString> days = range.dates(now(), calendar());
    // QSet has no fixed order, so the dates are sorted before they become the chart's days.
    std::vector<QString> dates(days.begin(), days.end());
    std::sort(dates.begin(), dates.end());
    UsageHistory chart = ProductSpendChart::history(sourceID, name, *spend.read, models, dates,
                                                    range.spendDates(now(), calendar()),
                                                    range.days(now(), calendar()) == 1);
    // A chart still waiting for models is returned but not remembered, so the next call looks at
    // the reads again.
    if (!pending)
        memos_.productCharts[cacheKey] = chart;
    return chart;
}

bool Companion::productChartAvailable(const AISpend::Source& source, const HistoryRange& range) {
    // Asking builds the chart and, unless it is pending, remembers it for the drawing that
    // follows.
    return offersPending() || productHistory(source.id, source.name, range).has_value();
}

void Companion::retryProductChart(const HistoryRange& range, const QString& sourceID) {
    if (!spend_.aiSpend || !spend_.aiSpend->isAvailable()) {
        spend_.lastAISpend = QDateTime();
        loadAISpend();
    }
    // The range's last read time is forgotten before it is loaded again, while the model reads
    // below still follow their own age limits.
    spend_.lastRangeSpend.erase(keyOf(range));
    loadRangeSpend(range);
    loadModelSpend(range, sourceID);
}

std::optional<UsageHistory> Companion::harnessHistory(const QString& harness,
                                                      const HistoryRange& range) {
    const Key key = keyOf(range);
    const Usage* rangeUsage = usage(range);
    std::optional<bool> preferBilled;
    if (rangeUsage)
        preferBilled = rangeUsage->summary.prefersBilled();
    // The cost basis is part of the key, so a chart made before the range's usage arrived ("n") is
    // not reused once billed spend is known to be preferred ("1") or not ("0").
    const QString cacheKey =
        QString::number(key) + QLatin1Char('|') + harness + QLatin1Char('|') +
        (preferBilled ? (*preferBilled ? QStringLiteral("1") : QStringLiteral("0"))
                      : QStringLiteral("n"));
    if (auto it = memos_.harnessCharts.find(cacheKey); it != memos_.harnessCharts.end())
        return it->second;
    const Usage* own = nullptr;
    // Usage for key 1 is held in a map of its own; the other ranges are looked up by key first and
    // then by harness.
    if (key == 1) {
        if (auto it = usage_.harnessUsage.find(harness); it != usage_.harnessUsage.end())
            own = &it->second;
    } else if (auto r = usage_.rangeHarnessUsage.find(key); r != usage_.rangeHarnessUsage.end()) {
        if (auto it = r->second.find(harness); it != r->second.end())
            own = &it->second;
    }
    if (!own)
        return std::nullopt;
    UsageHistory history(*own, range.days(now(), calendar()) == 1,
                         preferBilled ? UsageHistory::CostBasis::spend(*preferBilled)
                                      : UsageHistory::CostBasis::spend());
    memos_.harnessCharts[cacheKey] = history;
    return history;
}

bool Companion::harnessChartAvailable(const QString& harness, const HistoryRange& range) {
    return offersPending() || harnessHistory(harness, range).has_value();
}

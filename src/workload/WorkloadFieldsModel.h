#pragma once

#include "cli/ModelChoice.h"
#include "ui/KeyedListModel.h"
#include "workload/CandidateEntry.h"
#include "workload/ChooserConfig.h"
#include "workload/EditorViewModel.h"
#include "workload/FallbackEntry.h"
#include "workload/WeightEntry.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// The inputs of the draft's strategy: the Vivizavovo pair, the classifier's cards, the benchmark
// weights or the fallback list, or the row with Retry when the catalog the strategy needs failed
// to load. Keeps nothing: it reads the editor model's draft and the companion's catalogs, and
// every action writes a changed copy of the draft back. It rebuilds as a whole on every change of
// the draft or the companion, so every value shares one signal.
class WorkloadFieldsModel : public EditorViewModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Section section READ section NOTIFY changed)
    Q_PROPERTY(QString modelsNote READ modelsNote NOTIFY changed)
    // Every chooser shows its loading state.
    Q_PROPERTY(bool modelsPending READ modelsPending NOTIFY changed)

    Q_PROPERTY(ChooserConfig capable READ capable NOTIFY changed)
    Q_PROPERTY(ChooserConfig efficient READ efficient NOTIFY changed)

    // In the draft's order.
    Q_PROPERTY(QList<CandidateEntry> candidates READ candidates NOTIFY changed)
    Q_PROPERTY(bool canAddCandidate READ canAddCandidate NOTIFY changed)
    Q_PROPERTY(ChooserConfig candidateAdd READ candidateAdd NOTIFY changed)

    Q_PROPERTY(BenchmarkState benchmarkState READ benchmarkState NOTIFY changed)
    Q_PROPERTY(QString benchmarkError READ benchmarkError NOTIFY changed)
    // In the draft's order.
    Q_PROPERTY(QList<WeightEntry> weights READ weights NOTIFY changed)
    // The same rows keyed by benchmark, so a row keeps its place on screen while it moves.
    Q_PROPERTY(KeyedListModel* weightRows READ weightRows CONSTANT)
    Q_PROPERTY(bool canAddBenchmark READ canAddBenchmark NOTIFY changed)
    Q_PROPERTY(ChooserConfig benchmarkAdd READ benchmarkAdd NOTIFY changed)
    // The add button shown while the benchmarks load.
    Q_PROPERTY(ChooserConfig benchmarkLoading READ benchmarkLoading CONSTANT)

    Q_PROPERTY(QList<FallbackEntry> fallbacks READ fallbacks NOTIFY changed)
    Q_PROPERTY(ChooserConfig fallbackAdd READ fallbackAdd NOTIFY changed)

public:
    // The inputs on show: the draft's strategy's, or the row with Retry (None: no editor yet).
    enum class Section { None, Error, Vivizavovo, Classifier, Benchmark, ModelList };
    Q_ENUM(Section)
    // Whether the benchmarks to weigh are in (None: no editor yet).
    enum class BenchmarkState { None, Ready, Failed, Loading };
    Q_ENUM(BenchmarkState)

    explicit WorkloadFieldsModel(QObject* parent = nullptr);

    bool modelsMissing() const;
    Section section() const;
    QString modelsNote() const;
    bool modelsPending() const;

    ChooserConfig capable() const;
    ChooserConfig efficient() const;
    QList<CandidateEntry> candidates() const;
    bool canAddCandidate() const;
    ChooserConfig candidateAdd() const;
    BenchmarkState benchmarkState() const;
    QString benchmarkError() const;
    QList<WeightEntry> weights() const;
    KeyedListModel* weightRows() { return &weightRows_; }
    bool canAddBenchmark() const;
    ChooserConfig benchmarkAdd() const;
    static ChooserConfig benchmarkLoading();
    QList<FallbackEntry> fallbacks() const;
    ChooserConfig fallbackAdd() const;

    Q_INVOKABLE void retry();
    Q_INVOKABLE void pickCapable(const QString& id);
    Q_INVOKABLE void pickEfficient(const QString& id);

    Q_INVOKABLE void addCandidate(const QString& id);
    Q_INVOKABLE void removeCandidate(int position);
    Q_INVOKABLE void pickCandidate(int position, const QString& id);
    Q_INVOKABLE QString rule(int position) const;
    Q_INVOKABLE void setRule(int position, const QString& text);

    Q_INVOKABLE void addBenchmark(const QString& id);
    // A slider asks for a weight; the others give way, and the rows keep their places.
    Q_INVOKABLE void setWeight(int position, int value);
    // The slider let go: the rows take their order by share.
    Q_INVOKABLE void releaseWeights();
    Q_INVOKABLE void removeBenchmark(int position);

    Q_INVOKABLE void addFallback(const QString& id);
    Q_INVOKABLE void pickFallback(int position, const QString& id);
    Q_INVOKABLE void removeFallback(int position);

    // The classifier's card limit, and the benchmark limit past which weights of 5 cannot sum
    // to 100.
    static constexpr int maxCandidates = 6;
    static constexpr int maxWeights = 20;

private:
    ChooserConfig chooser(const std::optional<QString>& selected, const QString& placeholder,
                          const std::vector<ModelChoice>& choices) const;

    KeyedListModel weightRows_;
};

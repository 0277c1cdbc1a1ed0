#pragma once

#include "cli/ModelChoice.h"
#include "ui/KeyedListModel.h"
#include "workload/EditorViewModel.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <vector>

// The inputs of the draft's strategy: the Vivizavovo pair, the classifier's cards, the benchmark
// weights or the fallback list, or the row with Retry when the catalog the strategy needs failed
// to load. Keeps nothing: it reads the editor model's draft and the companion's catalogs, and
// every action writes a changed copy of the draft back.
//
// A chooser is a map of `selected`, `selectedName`, `placeholder`, `badge` and `choices` (maps
// of `id` and `name`, in catalog order); its presentation is the view's.
class WorkloadFieldsModel : public EditorViewModel {
    Q_OBJECT
    QML_ELEMENT
    // "error" or the raw name of the draft's strategy.
    Q_PROPERTY(QString section READ section NOTIFY changed)
    Q_PROPERTY(QString modelsNote READ modelsNote NOTIFY changed)
    // Every chooser shows its loading state.
    Q_PROPERTY(bool modelsPending READ modelsPending NOTIFY changed)

    Q_PROPERTY(QVariantMap capable READ capable NOTIFY changed)
    Q_PROPERTY(QVariantMap efficient READ efficient NOTIFY changed)

    // Maps of `model`, `chooser`, `removeLabel`, `isDefault` and `rule`, in the draft's order.
    Q_PROPERTY(QVariantList candidates READ candidates NOTIFY changed)
    Q_PROPERTY(bool canAddCandidate READ canAddCandidate NOTIFY changed)
    Q_PROPERTY(QVariantMap candidateAdd READ candidateAdd NOTIFY changed)

    // "ready", "failed" or "loading".
    Q_PROPERTY(QString benchmarkState READ benchmarkState NOTIFY changed)
    Q_PROPERTY(QString benchmarkError READ benchmarkError NOTIFY changed)
    // Maps of `id`, `name` and `value`, in the draft's order.
    Q_PROPERTY(QVariantList weights READ weights NOTIFY changed)
    // The same rows keyed by benchmark, so a row keeps its place on screen while it moves.
    Q_PROPERTY(KeyedListModel* weightRows READ weightRows CONSTANT)
    Q_PROPERTY(bool canAddBenchmark READ canAddBenchmark NOTIFY changed)
    Q_PROPERTY(QVariantMap benchmarkAdd READ benchmarkAdd NOTIFY changed)

    // Maps of `label` ("First", "Then"), `chooser` and `removeLabel`.
    Q_PROPERTY(QVariantList fallbacks READ fallbacks NOTIFY changed)
    Q_PROPERTY(QVariantMap fallbackAdd READ fallbackAdd NOTIFY changed)

public:
    explicit WorkloadFieldsModel(QObject* parent = nullptr);

    bool modelsMissing() const;
    QString section() const;
    QString modelsNote() const;
    bool modelsPending() const;

    QVariantMap capable() const;
    QVariantMap efficient() const;
    QVariantList candidates() const;
    bool canAddCandidate() const;
    QVariantMap candidateAdd() const;
    QString benchmarkState() const;
    QString benchmarkError() const;
    QVariantList weights() const;
    KeyedListModel* weightRows() { return &weightRows_; }
    bool canAddBenchmark() const;
    QVariantMap benchmarkAdd() const;
    QVariantList fallbacks() const;
    QVariantMap fallbackAdd() const;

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
    QVariantMap chooser(const std::optional<QString>& selected, const QString& placeholder,
                        const std::vector<ModelChoice>& choices) const;

    KeyedListModel weightRows_;
};

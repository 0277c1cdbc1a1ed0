/*
 * Turns the editor model's draft and the loaded catalogs into what the strategy inputs show, and
 * turns each pick, drag or removal back into a draft change. The getters compute their result anew
 * on each call and give an empty or false value while model_ is null. Edits go through
 * changeDraft(), and those that take a row's position ignore one outside the current list. The
 * order of checks for the model catalogs runs from modelsMissing() through modelsNote() and
 * modelsPending() to section(); benchmarks take a separate path through benchmarkState(). Weight
 * edits also pass through WeightSplit, so that the other rows make room.
 */
#include "workload/WorkloadFieldsModel.h"

#include "cli/CLIError.h"
#include "companion/ModelCatalogs.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"
#include "workload/WeightSplit.h"
#include "workload/WorkloadEditorModel.h"

#include <QSet>
#include <algorithm>

namespace {

using Strategy = WorkloadDraft::Strategy;

// The button of the row that shows a catalog's failure.
const QString retryTitle = QStringLiteral("Retry");

// A load's failure as the row beside its Retry shows it.
QString withRetry(const QString& failure) {
    return CLIError::nextStep(failure, QStringLiteral("Click ") + retryTitle +
                                           QStringLiteral(" to try again."));
}

QList<ChooserChoice> entries(const std::vector<ModelChoice>& choices) {
    QList<ChooserChoice> out;
    for (const ModelChoice& choice : choices)
        out.append({choice.id, choice.name});
    return out;
}

// Keeps the order of the choices that remain. The add buttons use it so that a model already in
// the list is not offered a second time.
std::vector<ModelChoice> without(const std::vector<ModelChoice>& choices,
                                 const QSet<QString>& used) {
    std::vector<ModelChoice> out;
    for (const ModelChoice& choice : choices)
        if (!used.contains(choice.id))
            out.push_back(choice);
    return out;
}

// Positions come from QML as plain ints, so a negative one has to be refused before the cast size
// is compared. An empty list has no valid position.
template <typename T> bool valid(const std::vector<T>& list, int position) {
    return position >= 0 && position < int(list.size());
}

} // namespace

WorkloadFieldsModel::WorkloadFieldsModel(QObject* parent)
    : EditorViewModel(parent),
      weightRows_({QStringLiteral("name"), QStringLiteral("value"), QStringLiteral("position")}) {
    // The list model is refreshed from the same signal that the properties use, so both show one
    // draft. Rows are keyed by benchmark id, while "position" is the index in the draft's weights,
    // the number that setWeight() and removeBenchmark() take.
    connect(this, &WorkloadFieldsModel::changed, this, [this] {
        std::vector<KeyedListModel::Row> rows;
        int position = 0;
        for (const WeightEntry& weight : weights())
            rows.push_back({weight.id,
                            {{QStringLiteral("name"), weight.name},
                             {QStringLiteral("value"), weight.value},
                             {QStringLiteral("position"), position++}}});
        weightRows_.apply(std::move(rows));
    });
}

// Tells whether the catalog that the strategy picks from is absent, whatever the reason.
// modelsPending() then separates a load still awaited from one that failed.
bool WorkloadFieldsModel::modelsMissing() const {
    if (!model_)
        return false;
    const WorkloadDraft& draft = model_->draft();
    switch (draft.strategy) {
    case Strategy::Vivizavovo:
        // Two lists are needed here: the capable models, and the efficient models that go with the
        // chosen capable one. Until a capable model is chosen, the first list is enough.
        return !model_->workloads().vivizavovoCapable() ||
               (draft.capable && !model_->workloads().vivizavovoEfficient().count(*draft.capable));
    case Strategy::Benchmark:
        // Benchmarks have their own state and error, so this strategy never leads section() to
        // Error.
        return false;
    case Strategy::Classifier:
    case Strategy::ModelList:
        return !model_->modelCatalogs().modelChoices().count(model_->client());
    }
    return false;
}

// Gives the noted failure even when a catalog is present, so a note alone does not mean that the
// inputs are unusable; section() asks modelsMissing() as well.
QString WorkloadFieldsModel::modelsNote() const {
    if (!model_)
        return {};
    if (model_->draft().strategy == Strategy::Vivizavovo) {
        const auto& errors = model_->workloads().workloadErrors();
        const auto it = errors.find(QStringLiteral("vivizavovo"));
        return it == errors.end() ? QString() : withRetry(it->second);
    }
    const auto& errors = model_->modelCatalogs().pickerErrors();
    const auto it = errors.find(model_->client());
    return it == errors.end() ? QString() : withRetry(it->second);
}

// A missing catalog without a noted error counts as pending, even if no load has been started yet.
bool WorkloadFieldsModel::modelsPending() const {
    if (!modelsMissing())
        return false;
    const bool noted = !modelsNote().isEmpty();
    if (model_->draft().strategy == Strategy::Vivizavovo)
        return !noted;
    // A client's catalog also counts as pending while its load runs with the last error still
    // noted. This keeps the row with Retry from staying up during a new attempt.
    return model_->modelCatalogs().loadingModels().count(model_->client()) || !noted;
}

WorkloadFieldsModel::Section WorkloadFieldsModel::section() const {
    if (!model_)
        return Section::None;
    // Missing but not pending means that the load failed and none is known to run. A failure with
    // the catalog still at hand leaves the strategy's inputs on show.
    if (modelsMissing() && !modelsPending())
        return Section::Error;
    switch (model_->draft().strategy) {
    case WorkloadDraft::Strategy::Vivizavovo:
        return Section::Vivizavovo;
    case WorkloadDraft::Strategy::Classifier:
        return Section::Classifier;
    case WorkloadDraft::Strategy::Benchmark:
        return Section::Benchmark;
    case WorkloadDraft::Strategy::ModelList:
        break;
    }
    return Section::ModelList;
}

// Reads model_ only when something is selected, and without a null check, so callers must check
// first. With no selection, chosen keeps its default and the placeholder stands for the name.
ChooserConfig WorkloadFieldsModel::chooser(const std::optional<QString>& selected,
                                           const QString& placeholder,
                                           const std::vector<ModelChoice>& choices) const {
    ChooserConfig out;
    out.placeholder = placeholder;
    out.choices = entries(choices);
    if (selected) {
        out.chosen = true;
        out.selected = *selected;
        out.selectedName = model_->modelName(*selected);
    }
    return out;
}

ChooserConfig WorkloadFieldsModel::capable() const {
    if (!model_)
        return {};
    return chooser(model_->draft().capable, QStringLiteral("Choose"), model_->capableChoices());
}

// Asks the model for efficientID() rather than reading the draft's efficient field, which is the
// one that pickEfficient() writes.
ChooserConfig WorkloadFieldsModel::efficient() const {
    if (!model_)
        return {};
    return chooser(model_->efficientID(), QStringLiteral("Choose a model"),
                   model_->efficientChoices());
}

QList<CandidateEntry> WorkloadFieldsModel::candidates() const {
    QList<CandidateEntry> out;
    if (!model_)
        return out;
    // Fetched once and shared by the cards. Each card is offered the full list, including models
    // that other cards use; only candidateAdd() leaves those out.
    const std::vector<ModelChoice> offered = model_->choices();
    const auto& list = model_->draft().candidates;
    for (std::size_t i = 0; i < list.size(); ++i) {
        ChooserConfig card = chooser(list[i].model, QStringLiteral("Choose a model"), offered);
        // The default is a matter of place, not a stored flag: whichever candidate stands first
        // gets the badge.
        if (i == 0)
            card.badge = QStringLiteral("Default");
        out.append({list[i].model, card,
                    QStringLiteral("Remove ") + model_->modelName(list[i].model), i == 0,
                    list[i].description});
    }
    return out;
}

bool WorkloadFieldsModel::canAddCandidate() const {
    return model_ && model_->draft().candidates.size() < std::size_t(maxCandidates);
}

ChooserConfig WorkloadFieldsModel::candidateAdd() const {
    if (!model_)
        return {};
    QSet<QString> used;
    for (const auto& candidate : model_->draft().candidates)
        used.insert(candidate.model);
    return chooser(std::nullopt,
                   model_->draft().candidates.empty()
                       ? QStringLiteral("Choose a default model")
                       : QStringLiteral("Add a model for a kind of request"),
                   without(model_->choices(), used));
}

// Loaded options win over a noted error, so a failed later read does not take away a list that is
// already there. With neither, the state is Loading, whether or not a read has begun.
WorkloadFieldsModel::BenchmarkState WorkloadFieldsModel::benchmarkState() const {
    if (!model_)
        return BenchmarkState::None;
    if (model_->workloads().benchmarkOptions())
        return BenchmarkState::Ready;
    return model_->workloads().workloadErrors().count(QStringLiteral("benchmarks"))
               ? BenchmarkState::Failed
               : BenchmarkState::Loading;
}

QString WorkloadFieldsModel::benchmarkError() const {
    if (!model_)
        return {};
    const auto& errors = model_->workloads().workloadErrors();
    const auto it = errors.find(QStringLiteral("benchmarks"));
    return it == errors.end() ? QString() : withRetry(it->second);
}

QList<WeightEntry> WorkloadFieldsModel::weights() const {
    QList<WeightEntry> out;
    if (!model_)
        return out;
    // Looks up display names by benchmark id. A weight whose benchmark is not among the options,
    // or that is read before they load, shows its raw id instead.
    std::map<QString, QString> names;
    if (const auto& options = model_->workloads().benchmarkOptions())
        for (const auto& option : options->data)
            names.emplace(option.id, option.name); // the first name of a repeated id
    for (const auto& weight : model_->draft().weights) {
        const auto name = names.find(weight.benchmark);
        out.append({weight.benchmark, name == names.end() ? weight.benchmark : name->second,
                    weight.weight});
    }
    return out;
}

bool WorkloadFieldsModel::canAddBenchmark() const {
    if (!model_)
        return false;
    const auto& options = model_->workloads().benchmarkOptions();
    // The lower of the two limits counts: with a maxSelections of 30, adding stops at 20 rows;
    // with 8, it stops at 8. Without options there is nothing to add.
    return options &&
           int(model_->draft().weights.size()) < std::min(options->maxSelections, maxWeights);
}

// Offers the benchmarks that have no weight yet. Before the options load, the list of choices is
// simply empty.
ChooserConfig WorkloadFieldsModel::benchmarkAdd() const {
    if (!model_)
        return {};
    const auto& weights = model_->draft().weights;
    QSet<QString> weighted;
    for (const auto& weight : weights)
        weighted.insert(weight.benchmark);
    std::vector<ModelChoice> offered;
    if (const auto& options = model_->workloads().benchmarkOptions())
        for (const auto& option : options->data)
            if (!weighted.contains(option.id))
                offered.push_back({option.id, option.name, std::nullopt});
    return chooser(std::nullopt,
                   weights.empty() ? QStringLiteral("Choose a benchmark")
                                   : QStringLiteral("Add a benchmark"),
                   offered);
}

ChooserConfig WorkloadFieldsModel::benchmarkLoading() {
    ChooserConfig out;
    out.placeholder = QStringLiteral("Choose a benchmark");
    return out;
}

QList<FallbackEntry> WorkloadFieldsModel::fallbacks() const {
    QList<FallbackEntry> out;
    if (!model_)
        return out;
    const std::vector<ModelChoice> offered = model_->choices();
    const auto& list = model_->draft().models;
    for (std::size_t i = 0; i < list.size(); ++i)
        out.append({i == 0 ? QStringLiteral("First") : QStringLiteral("Then"),
                    chooser(list[i], QStringLiteral("Choose a model"), offered),
                    QStringLiteral("Remove ") + model_->modelName(list[i])});
    return out;
}

// The models already in the list are left out, so the add button cannot bring in a repeat.
ChooserConfig WorkloadFieldsModel::fallbackAdd() const {
    if (!model_)
        return {};
    const auto& list = model_->draft().models;
    return chooser(std::nullopt,
                   list.empty() ? QStringLiteral("Choose a model")
                                : QStringLiteral("Add a fallback"),
                   without(model_->choices(), QSet<QString>(list.begin(), list.end())));
}

void WorkloadFieldsModel::retry() {
    if (!model_)
        return;
    // The error has to go before the read starts: benchmarkState() would otherwise stay at Failed,
    // since it does not look at whether a read is running.
    if (model_->draft().strategy == Strategy::Benchmark) {
        // The row shows the loading chooser again while the read runs.
        if (model_->workloads().workloadErrors().count(QStringLiteral("benchmarks")))
            model_->workloads().changeWorkloadErrors(
                [](auto& map) { map.erase(QStringLiteral("benchmarks")); });
        model_->workloadReads().loadBenchmarks();
        return;
    }
    // Same order as for benchmarks: modelsPending() treats any noted error of this strategy as a
    // finished failure. The read is given the chosen capable model because the efficient list
    // depends on it.
    if (model_->draft().strategy == Strategy::Vivizavovo) {
        if (model_->workloads().workloadErrors().count(QStringLiteral("vivizavovo")))
            model_->workloads().changeWorkloadErrors(
                [](auto& map) { map.erase(QStringLiteral("vivizavovo")); });
        model_->workloadReads().loadVivizavovoModels(model_->draft().capable);
        return;
    }
    // No error is erased here, because modelsPending() recognises a running load of this client by
    // itself.
    model_->modelCatalogs().loadModels(model_->client(), true);
}

void WorkloadFieldsModel::pickCapable(const QString& id) {
    if (model_)
        model_->changeDraft([&](WorkloadDraft& d) { d.capable = id; });
}

void WorkloadFieldsModel::pickEfficient(const QString& id) {
    if (model_)
        model_->changeDraft([&](WorkloadDraft& d) { d.efficient = id; });
}

// Appends, so the first model added to an empty list becomes the default.
void WorkloadFieldsModel::addCandidate(const QString& id) {
    if (model_)
        model_->changeDraft([&](WorkloadDraft& d) { d.candidates.push_back({id, QString(), {}}); });
}

// Removing position 0 makes the next candidate the default, since the default is whichever stands
// first.
void WorkloadFieldsModel::removeCandidate(int position) {
    if (model_ && valid(model_->draft().candidates, position))
        model_->changeDraft(
            [&](WorkloadDraft& d) { d.candidates.erase(d.candidates.begin() + position); });
}

// Picking the same model again returns early; going on would clear its reasoning effort for no
// change. The candidate's description stays when the model changes.
void WorkloadFieldsModel::pickCandidate(int position, const QString& id) {
    if (!model_ || !valid(model_->draft().candidates, position) ||
        model_->draft().candidates[position].model == id)
        return;
    model_->changeDraft([&](WorkloadDraft& d) { d.candidates[position].model = id; });
    // The effort belonged to the model that was there.
    model_->changeDraft([&](WorkloadDraft& d) { d.candidates[position].reasoningEffort.reset(); });
}

QString WorkloadFieldsModel::rule(int position) const {
    if (!model_ || !valid(model_->draft().candidates, position))
        return {};
    return model_->draft().candidates[position].description;
}

void WorkloadFieldsModel::setRule(int position, const QString& text) {
    if (model_ && valid(model_->draft().candidates, position))
        model_->changeDraft([&](WorkloadDraft& d) { d.candidates[position].description = text; });
}

void WorkloadFieldsModel::addBenchmark(const QString& id) {
    if (!model_)
        return;
    const int n = int(model_->draft().weights.size());
    // An even share, rounded down to a multiple of 5 and never below 5. With two benchmarks
    // present, 100 / 3 gives 33 and then 30; with none, the new one gets 100.
    const int share = std::max(5, 100 / (n + 1) / 5 * 5);
    model_->changeDraft([&](WorkloadDraft& d) { d.weights.push_back({id, share}); });
    model_->changeDraft([&](WorkloadDraft& d) {
        // n was the count before the append, so it is now the index of the new row, the one that
        // rebalanced() is told about. Sorting comes last because it may move that row and make n
        // point at another.
        d.weights = WeightSplit::byShare(WeightSplit::rebalanced(d.weights, n));
    });
}

void WorkloadFieldsModel::setWeight(int position, int value) {
    if (!model_ || !valid(model_->draft().weights, position))
        return;
    const int n = int(model_->draft().weights.size());
    // Rounds to the nearest 5, so 42 becomes 40 and 43 becomes 45, then keeps at least 5 for every
    // row. With four rows the upper bound is 100 - 15 = 85.
    const int snapped = std::min(std::max((value + 2) / 5 * 5, 5), 100 - 5 * (n - 1));
    // Small slider moves within one step end here, without touching the draft. The snapped number
    // serves only this test; the raw value is what is stored and handed to rebalanced().
    if (snapped == model_->draft().weights[position].weight)
        return;
    model_->changeDraft([&](WorkloadDraft& d) { d.weights[position].weight = value; });
    // No byShare() here: sorting during a drag would change the row's position under the slider.
    // releaseWeights() sorts once the drag ends.
    model_->changeDraft(
        [&](WorkloadDraft& d) { d.weights = WeightSplit::rebalanced(d.weights, position); });
}

void WorkloadFieldsModel::releaseWeights() {
    if (model_)
        model_->changeDraft([](WorkloadDraft& d) { d.weights = WeightSplit::byShare(d.weights); });
}

void WorkloadFieldsModel::removeBenchmark(int position) {
    if (!model_ || !valid(model_->draft().weights, position))
        return;
    model_->changeDraft([&](WorkloadDraft& d) { d.weights.erase(d.weights.begin() + position); });
    model_->changeDraft([](WorkloadDraft& d) {
        // The row that changed is gone, so no position is passed. Rebalancing has to follow the
        // removal: taking 30 out of 50, 30 and 20 leaves only 70.
        d.weights = WeightSplit::byShare(WeightSplit::rebalanced(d.weights, std::nullopt));
    });
}

void WorkloadFieldsModel::addFallback(const QString& id) {
    if (model_)
        model_->changeDraft([&](WorkloadDraft& d) { d.models.push_back(id); });
}

void WorkloadFieldsModel::pickFallback(int position, const QString& id) {
    if (model_ && valid(model_->draft().models, position))
        model_->changeDraft([&](WorkloadDraft& d) { d.models[position] = id; });
}

// The rows after the removed one move up; if the first goes, fallbacks() labels the next one
// "First".
void WorkloadFieldsModel::removeFallback(int position) {
    if (model_ && valid(model_->draft().models, position))
        model_->changeDraft([&](WorkloadDraft& d) { d.models.erase(d.models.begin() + position); });
}

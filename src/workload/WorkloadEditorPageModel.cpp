/*
 * Supplies the editor page's words and button states by reading the editor model on each call, and
 * passes the page's actions back to it. Headings, description, strategy and error come from the
 * current draft and the companion's workload errors, with nothing cached here. Each function
 * allows for a missing model: texts about the draft are then empty, the states false and the
 * actions do nothing.
 */
#include "workload/WorkloadEditorPageModel.h"

#include "cli/CLIError.h"
#include "companion/Workloads.h"
#include "workload/WorkloadEditorModel.h"

#include <cstdlib>

QString WorkloadEditorPageModel::kindWord(WorkloadDraft::Strategy strategy) {
    switch (strategy) {
    case WorkloadDraft::Strategy::Vivizavovo:
        return QStringLiteral("Vivizavovo");
    case WorkloadDraft::Strategy::Classifier:
        return QStringLiteral("Classifier");
    case WorkloadDraft::Strategy::Benchmark:
        return QStringLiteral("Benchmark");
    case WorkloadDraft::Strategy::ModelList:
        return QStringLiteral("Fallback");
    }
    // Reached only by a value outside the cases above.
    return {};
}

QString WorkloadEditorPageModel::pickerLabel(WorkloadDraft::Strategy strategy) {
    return strategy == WorkloadDraft::Strategy::ModelList ? QStringLiteral("Fallbacks")
                                                          : WorkloadDraft::title(strategy);
}

// Breaks a sentence of 59 characters or more into two lines at the space nearest its middle. With
// 60 characters the middle is 30; of spaces at 28 and 32 the earlier wins, because a later one
// must be strictly closer.
QString WorkloadEditorPageModel::balanced(const QString& sentence) {
    if (sentence.size() < 59)
        return sentence;
    const qsizetype middle = sentence.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < sentence.size(); ++i)
        if (sentence[i] == u' ' && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    if (best < 0)
        return sentence;
    QString out = sentence;
    // The break takes the place of the space, so the length stays the same and no line starts with
    // a blank.
    out[best] = u'\n';
    return out;
}

QString WorkloadEditorPageModel::heading() const {
    if (!model_)
        return {};
    return (model_->editing() ? QStringLiteral("Edit ") : QStringLiteral("New ")) +
           kindWord(model_->draft().strategy) + QStringLiteral(" Workload");
}

// Unlike heading(), this names the workload being edited.
QString WorkloadEditorPageModel::headingLabel() const {
    if (!model_)
        return {};
    const QString kind = kindWord(model_->draft().strategy);
    if (const auto& editing = model_->editing())
        return QStringLiteral("Editing ") + kind + QStringLiteral(" workload ") + editing->name;
    return QStringLiteral("New ") + kind + QStringLiteral(" Workload");
}

QString WorkloadEditorPageModel::description() const {
    return model_ ? balanced(model_->summary()) : QString();
}

QStringList WorkloadEditorPageModel::strategies() const {
    QStringList out;
    for (const auto strategy : WorkloadDraft::allStrategies)
        out << WorkloadDraft::raw(strategy);
    return out;
}

// Walks the same list in the same order as strategies(), so a label and a raw value at the same
// index belong together.
QStringList WorkloadEditorPageModel::strategyLabels() const {
    QStringList out;
    for (const auto strategy : WorkloadDraft::allStrategies)
        out << pickerLabel(strategy);
    return out;
}

QString WorkloadEditorPageModel::strategy() const {
    return model_ ? WorkloadDraft::raw(model_->draft().strategy) : QString();
}

QString WorkloadEditorPageModel::error() const {
    // An edit since a failed save answers it: the message was about the draft sent.
    if (!model_ || (model_->sent() && *model_->sent() != model_->draft()))
        return {};
    const auto& errors = model_->workloads().workloadErrors();
    const auto own = errors.find(model_->errorKey());
    if (own == errors.end())
        return {};
    // The benchmark fields show that message themselves.
    const auto benchmarks = errors.find(QStringLiteral("benchmarks"));
    // Compares the texts, not just the presence of a benchmarks error: a different message under
    // this editor's own key still shows.
    if (benchmarks != errors.end() && benchmarks->second == own->second)
        return {};
    // The button is named through primaryTitle(), so the advice matches what the page shows for a
    // new or an edited workload.
    return CLIError::nextStep(own->second, QStringLiteral("Click ") + primaryTitle() +
                                               QStringLiteral(" to try again."));
}

QString WorkloadEditorPageModel::primaryTitle() const {
    return model_ && model_->editing() ? QStringLiteral("Save") : QStringLiteral("Create and use");
}

bool WorkloadEditorPageModel::busy() const {
    return model_ && model_->workloads().savingWorkload();
}

bool WorkloadEditorPageModel::canSave() const {
    return model_ && model_->canSave();
}

// A raw value that names no strategy is ignored. Otherwise the changed copy goes in through
// setDraft(), so the draft's observer runs for the new strategy.
void WorkloadEditorPageModel::chooseStrategy(const QString& raw) {
    const auto strategy = WorkloadDraft::strategyFromRaw(raw);
    if (!model_ || !strategy)
        return;
    WorkloadDraft draft = model_->draft();
    draft.strategy = *strategy;
    model_->setDraft(std::move(draft));
}

void WorkloadEditorPageModel::save() {
    if (model_)
        model_->save();
}

// close is set from outside and may still be empty; calling an empty std::function would throw.
void WorkloadEditorPageModel::cancel() {
    if (model_ && model_->close)
        model_->close();
}

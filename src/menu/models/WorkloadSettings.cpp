/*
 * Answers each property of the settings card straight from the companion, keeping only the client,
 * the choice id and the confirmed flag. The choice is looked up in the client's workload set,
 * while the detail and its error are looked up by choice id; state, labels and buttons all derive
 * from these. Use and edit check the same conditions that govern their buttons before acting.
 */
#include "menu/models/WorkloadSettings.h"

#include "cli/ModelLabel.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"

// Nothing is cached, so announcing the change is enough for views to read every property anew. The
// other two setters work the same way.
void WorkloadSettings::setClient(const QString& client) {
    if (client != client_) {
        client_ = client;
        emit viewChanged();
    }
}

void WorkloadSettings::setChoiceId(const QString& id) {
    if (id != choiceId_) {
        choiceId_ = id;
        emit viewChanged();
    }
}

void WorkloadSettings::setConfirmed(bool confirmed) {
    if (confirmed != confirmed_) {
        confirmed_ = confirmed;
        emit viewChanged();
    }
}

// Looks through the whole set, not the picker's searched rows, so the card still finds its
// workload when a search hides the row.
std::optional<StrategyChoice> WorkloadSettings::choice() const {
    if (!model())
        return std::nullopt;
    if (const auto set = model()->workloadReads().workloadSet(client_))
        for (const StrategyChoice& c : set->first.workloads())
            if (c.id() == choiceId_)
                return c;
    return std::nullopt;
}

// Points into the companion's own map, so callers use it at once and do not keep it. Null means no
// companion or no detail held yet.
const WorkloadDetail* WorkloadSettings::detail() const {
    if (!model())
        return nullptr;
    const auto& details = model()->workloads().workloadDetails();
    const auto it = details.find(choiceId_);
    return it == details.end() ? nullptr : &it->second;
}

WorkloadSettings::State WorkloadSettings::state() const {
    // A held detail wins over an error, so a failed later read does not take the card's content
    // away. With neither, the card counts as loading.
    if (detail())
        return State::Detail;
    return error().isEmpty() ? State::Loading : State::Error;
}

QString WorkloadSettings::strategyLabel() const {
    const WorkloadDetail* d = detail();
    return d ? d->strategyLabel() : QString();
}

QString WorkloadSettings::slug() const {
    const WorkloadDetail* d = detail();
    return d ? d->slug().value_or(QString()) : QString();
}

QList<WorkloadSettingValue> WorkloadSettings::settings() const {
    const WorkloadDetail* d = detail();
    if (!d)
        return {};
    // Stays empty when the client has no catalog, and the label lookup gets that empty value. The
    // companion needs no check here, since a detail exists only with one.
    std::optional<std::vector<ModelChoice>> catalog;
    const auto& catalogs = model()->modelCatalogs().modelChoices();
    if (const auto it = catalogs.find(client_); it != catalogs.end())
        catalog = it->second;
    QList<WorkloadSettingValue> out;
    for (const WorkloadDetail::Row& row :
         d->rows([&](const QString& id) { return ModelLabel::display(id, catalog); }))
        out.push_back({row.label, row.value});
    return out;
}

QStringList WorkloadSettings::tags() const {
    const WorkloadDetail* d = detail();
    QStringList out;
    if (d)
        for (const QString& tag : d->savingsTags())
            out << tag;
    return out;
}

QString WorkloadSettings::error() const {
    if (!model())
        return {};
    const auto& errors = model()->workloads().workloadErrors();
    const auto it = errors.find(choiceId_);
    return it == errors.end() ? QString() : it->second;
}

bool WorkloadSettings::showsEdit() const {
    // The preview's sample workloads have no editor to open.
    if (!model() || model()->isPreview())
        return false;
    const WorkloadDetail* d = detail();
    const auto c = choice();
    return d && c && !c->isCompany() && d->editableHere();
}

std::optional<QString> WorkloadSettings::useModel() const {
    const auto c = choice();
    // The current workload yields no model, which also hides the button through showsUse.
    if (!c || c->isCurrent)
        return std::nullopt;
    const WorkloadDetail* d = detail();
    // With "m1" in the list entry and "m2" in the detail, the result is "m2"; without a detail
    // model it is "m1", or nothing if the entry has none.
    if (d && d->model)
        return d->model;
    return c->model;
}

bool WorkloadSettings::useEnabled() const {
    if (!model() || !confirmed_ || !useModel())
        return false;
    // The workload must also be found as the client's own, with a model. The whole applying map
    // must be empty, so a switch of any other client disables the button too.
    const auto own = model()->harnessActions().ownWorkload(client_, choiceId_);
    return own && own->model && model()->harnessActions().applyingWorkloads().empty();
}

void WorkloadSettings::retry() {
    if (const auto c = choice(); c && model())
        model()->workloadReads().loadWorkloadDetail(*c, false);
}

void WorkloadSettings::use() {
    const auto c = choice();
    const auto chosen = useModel();
    // Checked again because the view can call this at any time, whatever its button shows.
    if (!c || !chosen || !useEnabled())
        return;
    // Built anew so that it carries the model picked by useModel, which may differ from the list
    // entry's.
    model()->harnessActions().chooseWorkload(
        client_, StrategyChoice{c->kind, c->name, chosen, false, c->profileID});
    model()->panel().setExtensionMode(std::nullopt);
}

void WorkloadSettings::edit() {
    // A true result also guarantees a companion for the call below.
    if (!showsEdit())
        return;
    model()->commands().editWorkload(client_, choiceId_);
}

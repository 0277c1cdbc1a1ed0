#include "menu/models/WorkloadSettings.h"

#include "cli/ModelLabel.h"
#include "companion/CompanionCommands.h"
#include "companion/HarnessActions.h"
#include "companion/ModelCatalogs.h"
#include "companion/PanelState.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"

WorkloadSettings::WorkloadSettings(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, &WorkloadSettings::changed);
}

Companion* WorkloadSettings::companion() const {
    return watch_.companion();
}

void WorkloadSettings::setCompanion(Companion* companion) {
    if (companion == watch_.companion())
        return;
    watch_.watch(companion);
    emit changed();
}

void WorkloadSettings::setClient(const QString& client) {
    if (client != client_) {
        client_ = client;
        emit changed();
    }
}

void WorkloadSettings::setChoiceId(const QString& id) {
    if (id != choiceId_) {
        choiceId_ = id;
        emit changed();
    }
}

void WorkloadSettings::setConfirmed(bool confirmed) {
    if (confirmed != confirmed_) {
        confirmed_ = confirmed;
        emit changed();
    }
}

std::optional<StrategyChoice> WorkloadSettings::choice() const {
    if (!companion())
        return std::nullopt;
    if (const auto set = watch_.workloadReads().workloadSet(client_))
        for (const StrategyChoice& c : set->first.workloads())
            if (c.id() == choiceId_)
                return c;
    return std::nullopt;
}

const WorkloadDetail* WorkloadSettings::detail() const {
    if (!companion())
        return nullptr;
    const auto& details = watch_.workloads().workloadDetails();
    const auto it = details.find(choiceId_);
    return it == details.end() ? nullptr : &it->second;
}

QString WorkloadSettings::state() const {
    if (detail())
        return QStringLiteral("detail");
    return error().isEmpty() ? QStringLiteral("loading") : QStringLiteral("error");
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
    std::optional<std::vector<ModelChoice>> catalog;
    const auto& catalogs = watch_.modelCatalogs().modelChoices();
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
    if (!companion())
        return {};
    const auto& errors = watch_.workloads().workloadErrors();
    const auto it = errors.find(choiceId_);
    return it == errors.end() ? QString() : it->second;
}

bool WorkloadSettings::showsEdit() const {
    const WorkloadDetail* d = detail();
    const auto c = choice();
    return d && c && !c->isCompany() && d->editableHere();
}

std::optional<QString> WorkloadSettings::useModel() const {
    const auto c = choice();
    if (!c || c->isCurrent)
        return std::nullopt;
    const WorkloadDetail* d = detail();
    if (d && d->model)
        return d->model;
    return c->model;
}

bool WorkloadSettings::useEnabled() const {
    if (!companion() || !confirmed_ || !useModel())
        return false;
    const auto own = watch_.harnessActions().ownWorkload(client_, choiceId_);
    return own && own->model && watch_.harnessActions().applyingWorkloads().empty();
}

void WorkloadSettings::retry() {
    if (const auto c = choice(); c && companion())
        watch_.workloadReads().loadWorkloadDetail(*c, false);
}

void WorkloadSettings::use() {
    const auto c = choice();
    const auto model = useModel();
    if (!c || !model || !useEnabled())
        return;
    watch_.harnessActions().chooseWorkload(
        client_, StrategyChoice{c->kind, c->name, model, false, c->profileID});
    watch_.panel().setExtensionMode(std::nullopt);
}

void WorkloadSettings::edit() {
    if (!showsEdit())
        return;
    watch_.commands().editWorkload(client_, choiceId_);
}

#include "menu/models/WorkloadPicker.h"

#include "companion/HarnessActions.h"
#include "companion/PanelState.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"
#include "menu/models/ModelPickerCatalog.h"
#include "ui/Motion.h"

WorkloadPicker::WorkloadPicker(QObject* parent)
    : QObject(parent),
      rows_({QStringLiteral("title"), QStringLiteral("company"), QStringLiteral("current"),
             QStringLiteral("applying"), QStringLiteral("expanded")}) {
    connect(&watch_, &CompanionWatch::changed, this, &WorkloadPicker::refresh);
}

Companion* WorkloadPicker::companion() const {
    return watch_.companion();
}

void WorkloadPicker::setCompanion(Companion* companion) {
    if (companion == watch_.companion())
        return;
    watch_.watch(companion);
    refresh();
    emit companionChanged();
}

void WorkloadPicker::setClient(const QString& client) {
    if (client == client_)
        return;
    client_ = client;
    refresh();
    emit clientChanged();
}

QString WorkloadPicker::state() const {
    if (hasSet_)
        return QStringLiteral("list");
    if (companion() && watch_.workloads().loadingStrategies().count(client_))
        return QStringLiteral("loading");
    return error().isEmpty() ? QStringLiteral("empty") : QStringLiteral("error");
}

QString WorkloadPicker::error() const {
    if (!companion())
        return {};
    const auto& errors = watch_.workloads().workloadListErrors();
    const auto it = errors.find(client_);
    return it == errors.end() ? QString() : it->second;
}

std::optional<StrategyChoice> WorkloadPicker::choice(const QString& id) const {
    for (const StrategyChoice& c : shown_)
        if (c.id() == id)
            return c;
    return std::nullopt;
}

void WorkloadPicker::refresh() {
    shown_.clear();
    hasSet_ = confirmed_ = canCreate_ = false;
    std::vector<KeyedListModel::Row> rows;
    if (companion()) {
        if (const auto set = watch_.workloadReads().workloadSet(client_)) {
            hasSet_ = true;
            confirmed_ = set->second;
            canCreate_ = set->first.canCreateWorkload();
            QStringList words = ModelPickerCatalog::words(watch_.workloads().searchText());
            for (QString& word : words)
                word = word.toCaseFolded();
            for (const StrategyChoice& c : set->first.workloads()) {
                const QString hay = (c.name + u' ' + c.model.value_or(QString())).toCaseFolded();
                if (std::all_of(words.begin(), words.end(),
                                [&](const QString& w) { return hay.contains(w); }))
                    shown_.push_back(c);
            }
        }
        const auto& applying = watch_.harnessActions().applyingWorkloads();
        const auto being = applying.find(client_);
        const auto expanded = watch_.workloads().expandedWorkload();
        for (const StrategyChoice& c : shown_)
            rows.push_back({c.id(),
                            {{QStringLiteral("title"), c.name},
                             {QStringLiteral("company"), c.isCompany()},
                             {QStringLiteral("current"), c.isCurrent},
                             {QStringLiteral("applying"),
                              being != applying.end() && being->second.id() == c.id()},
                             {QStringLiteral("expanded"), expanded == c.id()}}});
    }
    rows_.apply(std::move(rows));
    emit changed();
}

void WorkloadPicker::toggle(const QString& id) {
    const auto c = choice(id);
    if (!companion() || !c)
        return;
    Workloads& workloads = watch_.workloads();
    const bool wasExpanded = workloads.expandedWorkload() == id;
    workloadMotion(
        [&] { workloads.setExpandedWorkload(wasExpanded ? std::nullopt : std::optional(id)); });
    if (!wasExpanded)
        watch_.workloadReads().loadWorkloadDetail(*c, workloads.workloadDetails().count(id) > 0);
}

void WorkloadPicker::retry() {
    if (companion() && !client_.isEmpty())
        watch_.workloadReads().loadStrategies(client_, false);
}

bool WorkloadPicker::submit() {
    if (!companion() || !confirmed_)
        return false;
    for (const StrategyChoice& c : shown_)
        if (c.model) {
            watch_.harnessActions().chooseWorkload(client_, c);
            watch_.panel().setExtensionMode(std::nullopt);
            return true;
        }
    return false;
}

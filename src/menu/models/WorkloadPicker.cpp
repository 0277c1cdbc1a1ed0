/*
 * Turns the agent's workload set into the rows of a searchable list. A rebuild refills the shown
 * workloads and the flags from the companion, then hands keyed rows to the list model; state,
 * lookup and submit read what the last rebuild left. Toggling and retrying change or load data in
 * the companion and do not touch the rows themselves.
 */
#include "menu/models/WorkloadPicker.h"

#include "companion/HarnessActions.h"
#include "companion/PanelState.h"
#include "companion/WorkloadReads.h"
#include "companion/Workloads.h"
#include "menu/models/ModelPickerCatalog.h"
#include "ui/Motion.h"

// These role names must match the keys that rebuild writes into each row.
WorkloadPicker::WorkloadPicker(QObject* parent)
    : CompanionViewModel(parent),
      rows_({QStringLiteral("title"), QStringLiteral("company"), QStringLiteral("current"),
             QStringLiteral("applying"), QStringLiteral("expanded")}) {}

void WorkloadPicker::setClient(const QString& client) {
    if (client == client_)
        return;
    client_ = client;
    invalidate();
    emit clientChanged();
}

// A list at hand wins over loading and errors, so a failed load of the agent's own list does not
// hide the one shown; errorAbove reports that case instead.
WorkloadPicker::State WorkloadPicker::state() const {
    if (hasSet_)
        return State::List;
    if (model() && model()->workloads().loadingStrategies().count(client_))
        return State::Loading;
    return error().isEmpty() ? State::Empty : State::Error;
}

QString WorkloadPicker::error() const {
    if (!model())
        return {};
    const auto& errors = model()->workloads().workloadListErrors();
    const auto it = errors.find(client_);
    return it == errors.end() ? QString() : it->second;
}

// Searches only the shown workloads, so an id the search has filtered out gives nothing and toggle
// ignores it.
std::optional<StrategyChoice> WorkloadPicker::choice(const QString& id) const {
    for (const StrategyChoice& c : shown_)
        if (c.id() == id)
            return c;
    return std::nullopt;
}

void WorkloadPicker::rebuild(const CompanionWatch* companion) {
    shown_.clear();
    // Cleared before the companion is checked, so without one the picker ends with no rows and all
    // flags false.
    hasSet_ = confirmed_ = canCreate_ = false;
    std::vector<KeyedListModel::Row> rows;
    if (companion) {
        if (const auto set = companion->workloadReads().workloadSet(client_)) {
            hasSet_ = true;
            confirmed_ = set->second;
            canCreate_ = set->first.canCreateWorkload();
            QStringList words = ModelPickerCatalog::words(companion->workloads().searchText());
            // Both sides are case-folded, so case does not matter. An empty search leaves no
            // words, and all_of over none is true, so every workload stays.
            for (QString& word : words)
                word = word.toCaseFolded();
            for (const StrategyChoice& c : set->first.workloads()) {
                const QString hay = (c.name + u' ' + c.model.value_or(QString())).toCaseFolded();
                if (std::all_of(words.begin(), words.end(),
                                [&](const QString& w) { return hay.contains(w); }))
                    shown_.push_back(c);
            }
        }
        // A row counts as applying only if the workload being applied for this client has its id;
        // a switch of another client marks nothing here.
        const auto& applying = companion->harnessActions().applyingWorkloads();
        const auto being = applying.find(client_);
        const auto expanded = companion->workloads().expandedWorkload();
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
}

void WorkloadPicker::toggle(const QString& id) {
    const auto c = choice(id);
    if (!model() || !c)
        return;
    Workloads& workloads = model()->workloads();
    // Read before the motion runs, because the lambda changes the expanded workload and the load
    // below depends on the earlier value.
    const bool wasExpanded = workloads.expandedWorkload() == id;
    workloadMotion(
        [&] { workloads.setExpandedWorkload(wasExpanded ? std::nullopt : std::optional(id)); });
    // Only expanding asks for the detail, and the flag tells the loader whether one is already
    // held for this id.
    if (!wasExpanded)
        model()->workloadReads().loadWorkloadDetail(*c, workloads.workloadDetails().count(id) > 0);
}

void WorkloadPicker::retry() {
    if (model() && !client_.isEmpty())
        model()->workloadReads().loadStrategies(client_, false);
}

bool WorkloadPicker::submit() {
    if (!model() || !confirmed_)
        return false;
    // Workloads without a model are passed over: with "a" (no model) then "b" (model), "b" is
    // chosen. False means nothing was chosen.
    for (const StrategyChoice& c : shown_)
        if (c.model) {
            model()->harnessActions().chooseWorkload(client_, c);
            model()->panel().setExtensionMode(std::nullopt);
            return true;
        }
    return false;
}

/*
 * Produces the legend's entries as a companion view model. Setters and the followed boxes call
 * invalidate() instead of building rows themselves, and rebuild() then derives all entries from
 * the current groups, metric, hidden ids and focus. Clicks travel the other way: toggle() writes
 * to the own hidden box or to the companion's history, the same choice of source that hiddenIDs()
 * makes when reading.
 */
#include "charts/HistoryLegendModel.h"

#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "ui/Flag.h"
#include "ui/RowHover.h"
#include "usage/HistoryFormat.h"

#include <QColor>

HistoryLegendModel::HistoryLegendModel(QObject* parent)
    : CompanionViewModel(parent),
      entries_({QStringLiteral("label"), QStringLiteral("fullLabel"), QStringLiteral("amount"),
                QStringLiteral("color"), QStringLiteral("shown"), QStringLiteral("emphasis"),
                QStringLiteral("accessibleName")}) {}

bool HistoryLegendModel::announced(const CompanionChanges&) {
    // Without a box of its own the legend shows the lines the selection hides.
    return !hidden_;
}

double HistoryLegendModel::opacity(bool hidden, const std::optional<QString>& focus,
                                   const QString& id) {
    if (hidden)
        return 0.42;
    // Without a focus every shown entry gets 1. With focus a, entry a gets 1 and a shown entry b
    // 0.55.
    return !focus || *focus == id ? 1 : 0.55;
}

void HistoryLegendModel::setGroups(std::vector<UsageHistory::Group> groups) {
    // Equal groups stop here, so a binding that delivers the same list again causes neither a
    // signal nor a rebuild.
    if (groups == groups_)
        return;
    groups_ = std::move(groups);
    emit groupsChanged();
    invalidate();
}

void HistoryLegendModel::setMetricName(const QString& name) {
    const HistoryMetric metric = ChartValues::metric(name);
    if (metric == metric_)
        return;
    metric_ = metric;
    emit metricChanged();
    invalidate();
}

void HistoryLegendModel::setFocus(Flag* flag) {
    if (!focus_.set(flag))
        return;
    focus_.on(&Flag::valueChanged, &HistoryLegendModel::invalidate);
    emit focusChanged();
    invalidate();
}

void HistoryLegendModel::setHidden(Flag* flag) {
    if (!hidden_.set(flag))
        return;
    // Following the box covers both the legend's own toggles and writes made by others who share
    // it.
    hidden_.on(&Flag::valueChanged, &HistoryLegendModel::invalidate);
    emit hiddenChanged();
    invalidate();
}

std::set<QString> HistoryLegendModel::hiddenIDs() const {
    // A box that is present but empty means nothing is hidden; it does not fall back to the
    // selection.
    if (hidden_)
        return ChartValues::set(hidden_->value().toStringList());
    // Before a companion is set, no group counts as hidden.
    return model() ? model()->selection().hiddenGroups() : std::set<QString>{};
}

std::optional<QString> HistoryLegendModel::focused() const {
    if (!focus_ || !focus_->value().isValid() || focus_->value().isNull())
        return std::nullopt;
    return focus_->value().toString();
}

// The argument goes unused: the selection is reached through model() in hiddenIDs(), which also
// copes with having none.
void HistoryLegendModel::rebuild(const CompanionWatch*) {
    const std::set<QString> hidden = hiddenIDs();
    const std::optional<QString> focus = focused();
    std::vector<KeyedListModel::Row> rows;
    for (const UsageHistory::Group& g : groups_) {
        const bool isHidden = hidden.count(g.id) > 0;
        const double value = g.value(metric_);
        // Hidden groups keep their entry, with shown set to false, since clicking it is the way to
        // bring the line back. QColor ignores the alpha bits of a QRgb, so the swatch is opaque.
        rows.push_back({g.id,
                        {{QStringLiteral("label"), g.shortLabel()},
                         {QStringLiteral("fullLabel"), g.label},
                         {QStringLiteral("amount"), HistoryFormat::amount(metric_, value)},
                         {QStringLiteral("color"), QColor(QRgb(g.fillHex()))},
                         {QStringLiteral("shown"), !isHidden},
                         {QStringLiteral("emphasis"), opacity(isHidden, focus, g.id)},
                         {QStringLiteral("accessibleName"),
                          g.label + QStringLiteral(", ") + HistoryFormat::exact(metric_, value)}}});
    }
    entries_.apply(std::move(rows));
}

void HistoryLegendModel::entered(const QString& id) {
    // Without a focus box hovering does nothing.
    if (focus_)
        RowHover::entered(*focus_, id);
}

void HistoryLegendModel::left(const QString& id) {
    if (focus_)
        RowHover::left(*focus_, id);
}

void HistoryLegendModel::toggle(const QString& id) {
    if (hidden_) {
        QStringList ids = hidden_->value().toStringList();
        // A count of 0 means the id was absent, so it is added; otherwise removing it was the
        // toggle.
        if (!ids.removeAll(id))
            ids.append(id);
        hidden_->setValue(ids);
    } else if (model()) {
        model()->history().toggleGroup(id);
    }
}

/*
 * Builds a keyed legend entry for each group and turns clicks and hovering into changes of shared
 * state. Setters and followed boxes lead to rebuild(), which reads the hidden ids and the focus
 * afresh and applies the full list. Hidden ids live in the legend's own box if it has one,
 * otherwise in the companion's selection, and toggle() writes to the same place that hiddenIDs()
 * reads.
 */
#include "charts/HistoryLegend.h"

#include "companion/Companion.h"
#include "companion/HistorySelection.h"
#include "ui/Flag.h"
#include "ui/RowHover.h"
#include "usage/HistoryFormat.h"

#include <QColor>

HistoryLegend::HistoryLegend(QObject* parent)
    : QObject(parent),
      entries_({QStringLiteral("label"), QStringLiteral("fullLabel"), QStringLiteral("amount"),
                QStringLiteral("color"), QStringLiteral("shown"), QStringLiteral("emphasis"),
                QStringLiteral("accessibleName")}) {
    // Without a box of its own the legend shows the lines the selection hides.
    connect(&watch_, &CompanionWatch::changed, this, [this] {
        // With a box of its own the selection plays no part in the entries, so a companion change
        // needs no rebuild.
        if (!hidden_)
            rebuild();
    });
}

double HistoryLegend::opacity(bool hidden, const std::optional<QString>& focus, const QString& id) {
    // Hidden is tested first, so a hidden entry stays at 0.42 even while it has the focus.
    if (hidden)
        return 0.42;
    return !focus || *focus == id ? 1 : 0.55;
}

Companion* HistoryLegend::companion() const {
    return companion_;
}

void HistoryLegend::setCompanion(Companion* companion) {
    if (companion == companion_)
        return;
    companion_ = companion;
    watch_.watch(companion);
    emit inputsChanged();
    rebuild();
}

void HistoryLegend::setGroupsValue(const QVariant& value) {
    // A QVariant holding some other type converts to an empty vector, which empties the legend.
    setGroups(value.value<std::vector<UsageHistory::Group>>());
}

void HistoryLegend::setGroups(std::vector<UsageHistory::Group> groups) {
    if (groups == groups_)
        return;
    groups_ = std::move(groups);
    emit inputsChanged();
    rebuild();
}

void HistoryLegend::setMetricName(const QString& name) {
    const HistoryMetric metric = ChartValues::metric(name);
    if (metric == metric_)
        return;
    metric_ = metric;
    emit inputsChanged();
    rebuild();
}

void HistoryLegend::setFocus(Flag* flag) {
    if (!focus_.set(flag))
        return;
    // Hovering changes only this box, so following it is what refreshes the emphasis.
    focus_.on(&Flag::valueChanged, &HistoryLegend::rebuild);
    emit inputsChanged();
    rebuild();
}

void HistoryLegend::setHidden(Flag* flag) {
    if (!hidden_.set(flag))
        return;
    hidden_.on(&Flag::valueChanged, &HistoryLegend::rebuild);
    emit inputsChanged();
    rebuild();
}

std::set<QString> HistoryLegend::hiddenIDs() const {
    // The own box wins outright; the two sources are never merged.
    if (hidden_)
        return ChartValues::set(hidden_->value().toStringList());
    return companion_ ? companion_->selection().hiddenGroups() : std::set<QString>{};
}

std::optional<QString> HistoryLegend::focused() const {
    // An unset box means no focus, which leaves every shown entry at full opacity.
    if (!focus_ || !focus_->value().isValid() || focus_->value().isNull())
        return std::nullopt;
    return focus_->value().toString();
}

void HistoryLegend::rebuild() {
    const std::set<QString> hidden = hiddenIDs();
    const std::optional<QString> focus = focused();
    std::vector<KeyedListModel::Row> rows;
    for (const UsageHistory::Group& g : groups_) {
        const bool isHidden = hidden.count(g.id) > 0;
        const std::uint32_t hex = g.fillHex();
        const double value = g.value(metric_);
        // The group id is the row's key. The colour is unpacked from 0xRRGGBB: 0x3366CC gives 51,
        // 102, 204.
        rows.push_back(
            {g.id,
             {{QStringLiteral("label"), g.shortLabel()},
              {QStringLiteral("fullLabel"), g.label},
              {QStringLiteral("amount"), HistoryFormat::amount(metric_, value)},
              {QStringLiteral("color"), QColor((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff)},
              {QStringLiteral("shown"), !isHidden},
              {QStringLiteral("emphasis"), opacity(isHidden, focus, g.id)},
              {QStringLiteral("accessibleName"),
               g.label + QStringLiteral(", ") + HistoryFormat::exact(metric_, value)}}});
    }
    entries_.apply(std::move(rows));
}

void HistoryLegend::entered(const QString& id) {
    if (focus_)
        RowHover::entered(*focus_, id);
}

void HistoryLegend::left(const QString& id) {
    if (focus_)
        RowHover::left(*focus_, id);
}

void HistoryLegend::toggle(const QString& id) {
    if (hidden_) {
        QStringList ids = hidden_->value().toStringList();
        // removeAll returns how many it removed, and 0 means the id was not hidden yet. From [a,
        // b], toggling a gives [b]; toggling it again gives [b, a].
        if (!ids.removeAll(id))
            ids.append(id);
        // No rebuild call is needed here: the box's valueChanged signal brings it.
        hidden_->setValue(ids);
    } else if (companion_) {
        companion_->toggleGroup(id);
    }
}

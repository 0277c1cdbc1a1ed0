/*
 * Connects the picker's selection rules to the companion and to QML. Clicks go to the held
 * PickerState, and when it accepts one the view is invalidated; rebuild() then derives the three
 * row lists from that state and the applied range. The state exists only after a rebuild with a
 * companion, so every entry point checks for it. A choice leaves through choose(), which is the
 * only place that changes the companion's range.
 */
#include "charts/RangePickerModel.h"

#include "companion/HistoryReads.h"
#include "companion/HistorySelection.h"
#include "companion/PanelState.h"

namespace {

const QString rangeMode = QStringLiteral("range");

// The inverse of showMonth(), which turns such a key back into a date.
QString monthKey(QDate month) {
    return month.toString(QStringLiteral("yyyy-MM"));
}

} // namespace

RangePickerModel::RangePickerModel(QObject* parent)
    : CompanionViewModel(parent), shortcuts_({QStringLiteral("title"), QStringLiteral("current")}),
      months_({QStringLiteral("title")}),
      cells_({QStringLiteral("empty"), QStringLiteral("day"), QStringLiteral("endpoint"),
              QStringLiteral("inRange"), QStringLiteral("roundLeft"), QStringLiteral("roundRight"),
              QStringLiteral("pickable"), QStringLiteral("isToday")}) {}

void RangePickerModel::setCompanion(QObject* companion) {
    if (companion == companionObject())
        return;
    // Another model starts the pick anew, from its range.
    state_.reset();
    // rebuild() creates a state only when there is none, so without the reset above the old
    // model's pick would stay.
    CompanionViewModel::setCompanion(companion);
}

bool RangePickerModel::announced(const CompanionChanges& changes) {
    // The picker's own clicks are reset only by a new range, or by the card opening anew.
    bool reload = changes.has(HistorySelection::Field::historyRange);
    // Only the switch into range mode counts as opening: an announcement that finds the mode
    // already there keeps the pick. The mode is stored either way, so closing and opening again is
    // noticed.
    if (changes.has(PanelState::Field::extensionMode)) {
        const auto mode = model()->panel().extensionMode();
        reload = reload || (mode == rangeMode && mode_ != rangeMode);
        mode_ = mode;
    }
    if (reload && state_)
        state_->load(model()->selection().historyRange(), now(), calendar());
    return true;
}

// The model's clock: the card counts its days with nothing else.
QDateTime RangePickerModel::now() const {
    return model() ? model()->currentTime() : QDateTime();
}

// Without a model the local calendar still gives weekday names and a locale.
Calendar RangePickerModel::calendar() const {
    return model() ? model()->localCalendar() : Calendar::local();
}

QDate RangePickerModel::today() const {
    return calendar().dayOf(now());
}

void RangePickerModel::load() {
    if (!model() || !state_)
        return;
    state_->load(model()->selection().historyRange(), now(), calendar());
    invalidate();
}

// Runs with or without a companion; without one the three lists are applied empty, which clears
// their rows.
void RangePickerModel::rebuild(const CompanionWatch* companion) {
    if (companion && !state_) {
        // Records the mode the card starts in, so the first announcement is compared with it and
        // not with an empty value.
        mode_ = companion->panel().extensionMode();
        state_.emplace(companion->selection().historyRange(), now(), calendar());
    }
    std::vector<KeyedListModel::Row> shortcuts, months, cells;
    if (companion && state_) {
        const QDate day = today();
        // The day and calendar are taken once, so the months, the grid and the labels of one pass
        // share them.
        const Calendar days = calendar();
        // The range the card shows as chosen: the days picked in it once there are any, else
        // the one applied.
        const std::optional<HistoryRange> chosen =
            state_->picked() ? state_->range() : companion->selection().historyRange();
        // A pick that gives no range yet leaves chosen empty, and then no shortcut is marked as
        // current.
        for (const HistoryRange& r : HistoryRange::shortcuts())
            shortcuts.push_back({r.id(),
                                 {{QStringLiteral("title"), r.shortcutLabel(now(), days)},
                                  {QStringLiteral("current"), chosen && r == *chosen}}});
        for (QDate month : PickerState::months(day, day))
            months.push_back(
                {monthKey(month),
                 {{QStringLiteral("title"), PickerState::monthTitle(month, days.locale)}}});
        // Lead positions carry every role too, so their delegates bind no undefined value.
        const auto row = [](QString key, const PickerState::Cell& c, bool empty) {
            return KeyedListModel::Row{std::move(key),
                                       {{QStringLiteral("empty"), empty},
                                        {QStringLiteral("day"), empty ? 0 : c.day.day()},
                                        {QStringLiteral("endpoint"), c.endpoint},
                                        {QStringLiteral("inRange"), c.inRange},
                                        {QStringLiteral("roundLeft"), c.left},
                                        {QStringLiteral("roundRight"), c.right},
                                        {QStringLiteral("pickable"), c.enabled},
                                        {QStringLiteral("isToday"), c.isToday}}};
        };
        // A month that starts on a Wednesday has two lead positions, keyed lead:0 and lead:1,
        // ahead of its days. The prefix keeps these keys apart from the day keys, and the order of
        // pushing is the order in the grid.
        for (int i = 0; i < state_->lead(); ++i)
            cells.push_back(row(QStringLiteral("lead:%1").arg(i), {}, true));
        for (const PickerState::Cell& c : state_->days(day))
            cells.push_back(row(DayKey::write(c.day), c, false));
    }
    shortcuts_.apply(std::move(shortcuts));
    months_.apply(std::move(months));
    cells_.apply(std::move(cells));
}

QString RangePickerModel::monthTitle() const {
    return state_ ? PickerState::monthTitle(state_->month(), calendar().locale) : QString();
}

bool RangePickerModel::canStepBack() const {
    return state_ && state_->canStepBack(today());
}

bool RangePickerModel::canStepForward() const {
    return state_ && state_->canStepForward(today());
}

QStringList RangePickerModel::weekdays() const {
    return PickerState::weekdays(calendar().locale);
}

QString RangePickerModel::applyText() const {
    return state_ ? state_->applyText(now(), calendar()) : QString();
}

// Tests the same range that apply() uses, so the button is enabled exactly when applying would
// choose something.
bool RangePickerModel::applyEnabled() const {
    return state_ && state_->range();
}

void RangePickerModel::shown() {
    load();
}

// Ids come from QML as plain strings; one that matches no shortcut gives nothing, and both callers
// then do nothing.
std::optional<HistoryRange> RangePickerModel::shortcut(const QString& id) const {
    for (const HistoryRange& r : HistoryRange::shortcuts())
        if (r.id() == id)
            return r;
    return std::nullopt;
}

// Shared end of the shortcuts and the apply button.
void RangePickerModel::choose(const HistoryRange& range) {
    if (!model())
        return;
    model()->panel().setExtensionMode(std::nullopt);
    model()->history().selectRange(range);
}

void RangePickerModel::chooseShortcut(const QString& id) {
    if (auto range = shortcut(id))
        choose(*range);
}

// Loads ahead while the pointer rests on the row, so the data may be there by the click; the
// applied range is skipped, as it is already selected.
void RangePickerModel::pointAtShortcut(const QString& id) {
    const auto range = shortcut(id);
    if (model() && range && *range != model()->selection().historyRange())
        model()->history().prefetchRange(*range);
}

// The key must read as a date, which lead positions' keys do not.
void RangePickerModel::pick(const QString& dayKey) {
    const auto day = DayKey::read(dayKey);
    if (!model() || !state_ || !day)
        return;
    // An ignored click returns no range, so it neither redraws nor starts a read. An accepted one
    // only loads ahead; the companion's range stays until apply().
    const auto range = state_->pick(*day, today());
    if (!range)
        return;
    invalidate();
    model()->history().prefetchRange(*range);
}

// A refused step changes nothing in the state, so no rebuild is asked for.
void RangePickerModel::step(int months) {
    if (state_ && state_->step(months, today()))
        invalidate();
}

void RangePickerModel::showMonth(const QString& key) {
    // Appending the first day turns 2026-03 into the full day key 2026-03-01; a key that does not
    // read as a date is dropped.
    const auto month = DayKey::read(key + QStringLiteral("-01"));
    if (state_ && month && state_->show(*month, today()))
        invalidate();
}

// Also reachable by keyboard, so it checks for a range itself and does not rely on the button
// being disabled.
void RangePickerModel::apply() {
    if (auto range = state_ ? state_->range() : std::nullopt)
        choose(*range);
}

/*
 * Presents the search shortcut for display and editing, taking its values from the recorder while
 * one is being recorded and from the companion's settings otherwise. Changes in either source are
 * passed on as `changed`, after which the getters compute their answers again. record() hands the
 * recorder a callback that saves through the companion, and reset() saves the standard shortcut
 * directly.
 */
#include "menu/settings/SearchShortcutRow.h"

#include "companion/AppSettings.h"
#include "companion/Companion.h"
#include "search/ShortcutRecorder.h"
#include "ui/Colors.h"
#include "ui/KeyNames.h"

SearchShortcutRow::SearchShortcutRow(QObject* parent) : QObject(parent) {
    connect(&watch_, &CompanionWatch::changed, this, &SearchShortcutRow::changed);
    setRecorder(&ShortcutRecorder::shared());
}

SearchShortcutRow::~SearchShortcutRow() {
    // The recorder is shared and outlives the row, so a recording left running would go on with no
    // row to show it.
    if (recorder_)
        recorder_->stop();
}

void SearchShortcutRow::setCompanion(Companion* companion) {
    if (companion == watch_.companion())
        return;
    watch_.watch(companion);
    emit changed();
}

void SearchShortcutRow::setRecorder(ShortcutRecorder* recorder) {
    // Taken before set() replaces the recorder, because the old one still has to be stopped
    // afterwards. The QPointer turns null if that object is destroyed in between.
    const QPointer<ShortcutRecorder> old = recorder_.get();
    if (!recorder_.set(recorder))
        return;
    // Unheard: the row no longer shows the old recorder.
    if (old)
        old->stop();
    recorder_.on(&ShortcutRecorder::changed, &SearchShortcutRow::changed);
    emit changed();
}

bool SearchShortcutRow::recording() const {
    return recorder_ && recorder_->isRecording();
}

QStringList SearchShortcutRow::keycaps() const {
    // The recorder's caps win even when they are empty, so the saved shortcut disappears as soon
    // as recording starts and the placeholder takes its place.
    if (recording())
        return recorder_->keycaps();
    const Companion* c = companion();
    const auto shortcut = c ? c->settings().searchShortcut() : std::nullopt;
    return shortcut ? shortcut->keycaps() : QStringList();
}

QString SearchShortcutRow::placeholder() const {
    if (!keycaps().isEmpty())
        return {};
    return recording() ? QStringLiteral("Press shortcut\u2026") : QStringLiteral("Record shortcut");
}

bool SearchShortcutRow::showsReset() const {
    const Companion* c = companion();
    // No shortcut at all differs from the standard one too.
    return c && !recording() && c->settings().searchShortcut() != SearchShortcut::standard();
}

QString SearchShortcutRow::hint() const {
    if (!recording())
        return {};
    return hasProblem() ? recorder_->problemText() : idleHint();
}

QString SearchShortcutRow::idleHint() {
    return KeyNames::key(Qt::Key_Escape) + QStringLiteral(" to cancel \u00b7 ") +
           KeyNames::key(Qt::Key_Backspace) + QStringLiteral(" to clear");
}

QString SearchShortcutRow::resetTip() {
    return QStringLiteral("Reset to ") + SearchShortcut::standard().text();
}

QString SearchShortcutRow::resetName() {
    return QStringLiteral("Reset shortcut to ") + SearchShortcut::standard().keycaps().join(' ');
}

bool SearchShortcutRow::hasProblem() const {
    // recording() also establishes that `recorder_` is set, which is what lets hint() read
    // problemText() without its own check.
    return recording() && recorder_->problem().has_value();
}

QColor SearchShortcutRow::frameColor() const {
    return hasProblem() ? Colors::problem() : Colors::corvaneAccent();
}

QString SearchShortcutRow::accessibleValue() const {
    if (recording())
        return QStringLiteral("Recording");
    const QStringList caps = keycaps();
    return caps.isEmpty() ? QStringLiteral("None") : caps.join(u' ');
}

void SearchShortcutRow::record() {
    if (!recorder_)
        return;
    // The callback holds the companion weakly, since the recorder may call it after the companion
    // is gone; it then returns false. An empty shortcut is passed on like any other.
    recorder_->toggle([companion = QPointer<Companion>(companion())](
                          const std::optional<SearchShortcut>& shortcut) {
        return companion && companion->setSearchShortcut(shortcut);
    });
}

void SearchShortcutRow::reset() {
    if (Companion* c = companion())
        c->setSearchShortcut(SearchShortcut::standard());
}

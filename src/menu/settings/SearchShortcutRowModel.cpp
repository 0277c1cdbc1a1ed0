/*
 * Backs the shortcut row with values read on demand from the recorder and the model's settings. A
 * live recording takes precedence over the saved shortcut in the caps, placeholder, hint and
 * spoken value. Saving goes through the model's commands, either from the callback given to the
 * recorder or straight from reset(). Replacing the recorder, or destroying the row, stops the
 * recorder it held.
 */
#include "menu/settings/SearchShortcutRowModel.h"

#include "companion/AppSettings.h"
#include "companion/CompanionCommands.h"
#include "search/ShortcutRecorder.h"
#include "ui/Colors.h"
#include "ui/KeyNames.h"

SearchShortcutRowModel::SearchShortcutRowModel(QObject* parent) : CompanionViewModel(parent) {
    setRecorder(&ShortcutRecorder::shared());
}

SearchShortcutRowModel::~SearchShortcutRowModel() {
    if (recorder_)
        recorder_->stop();
}

void SearchShortcutRowModel::setRecorder(ShortcutRecorder* recorder) {
    const QPointer<ShortcutRecorder> old = recorder_.get();
    // Setting the same recorder again returns here, so a recording under way is not cut short.
    if (!recorder_.set(recorder))
        return;
    // Unheard: the row no longer shows the old recorder.
    if (old)
        old->stop();
    recorder_.on(&ShortcutRecorder::changed, &SearchShortcutRowModel::viewChanged);
    emit viewChanged();
}

bool SearchShortcutRowModel::recording() const {
    return recorder_ && recorder_->isRecording();
}

QStringList SearchShortcutRowModel::keycaps() const {
    if (recording())
        return recorder_->keycaps();
    const CompanionWatch* c = model();
    const auto shortcut = c ? c->settings().searchShortcut() : std::nullopt;
    return shortcut ? shortcut->keycaps() : QStringList();
}

QString SearchShortcutRowModel::placeholder() const {
    // The placeholder shows only when there are no caps. Pressing the first keys while recording
    // therefore replaces "Press shortcut…" as soon as the recorder reports caps.
    if (!keycaps().isEmpty())
        return {};
    return recording() ? QStringLiteral("Press shortcut\u2026") : QStringLiteral("Record shortcut");
}

bool SearchShortcutRowModel::showsReset() const {
    const CompanionWatch* c = model();
    // No shortcut at all differs from the standard one too.
    return c && !recording() && c->settings().searchShortcut() != SearchShortcut::standard();
}

QString SearchShortcutRowModel::hint() const {
    if (!recording())
        return {};
    return hasProblem() ? recorder_->problemText() : idleHint();
}

QString SearchShortcutRowModel::idleHint() {
    return KeyNames::key(Qt::Key_Escape) + QStringLiteral(" to cancel \u00b7 ") +
           KeyNames::key(Qt::Key_Backspace) + QStringLiteral(" to clear");
}

QString SearchShortcutRowModel::resetTip() {
    return QStringLiteral("Reset to ") + SearchShortcut::standard().text();
}

QString SearchShortcutRowModel::resetName() {
    // The name joins the single caps with spaces, while the tool tip above uses the shortcut's
    // text form.
    return QStringLiteral("Reset shortcut to ") + SearchShortcut::standard().keycaps().join(' ');
}

bool SearchShortcutRowModel::hasProblem() const {
    return recording() && recorder_->problem().has_value();
}

QColor SearchShortcutRowModel::frameColor() const {
    return hasProblem() ? Colors::problem() : Colors::corvaneAccent();
}

QString SearchShortcutRowModel::accessibleValue() const {
    // Checked before the caps, so the spoken value stays "Recording" whatever has been pressed so
    // far.
    if (recording())
        return QStringLiteral("Recording");
    const QStringList caps = keycaps();
    return caps.isEmpty() ? QStringLiteral("None") : caps.join(u' ');
}

void SearchShortcutRowModel::record() {
    if (!recorder_)
        return;
    const CompanionWatch* c = model();
    // Without a model the captured pointer is null and the callback returns false, as it does if
    // the commands object dies during recording. The model is looked up once, when recording
    // starts or stops, not when the shortcut arrives.
    recorder_->toggle([commands = QPointer<CompanionCommands>(c ? &c->commands() : nullptr)](
                          const std::optional<SearchShortcut>& shortcut) {
        return commands && commands->setSearchShortcut(shortcut);
    });
}

void SearchShortcutRowModel::reset() {
    if (const CompanionWatch* c = model())
        c->commands().setSearchShortcut(SearchShortcut::standard());
}

/*
 * Copies the restart controller's note, refused terminal and restart-all state into one view
 * value, and forwards the two buttons to the controller.
 */
#include "menu/agents/RestartPromptsModel.h"

#include "menu/agents/RestartPrompts.h"
#include "sessions/RestartController.h"

void RestartPromptsModel::rebuild(const CompanionWatch* c) {
    view_ = {};
    if (!c)
        return;
    // Counts the sessions "Restart all" would take, which can be fewer than the rows that wait.
    const int count = int(c->restarts().restartableSessions().size());
    const auto& refused = c->restarts().refusedTerminal();
    view_.note = c->restarts().restartNote().value_or(QString());
    view_.settingsShown = refused.has_value();
    view_.settingsHint = refused ? RestartPrompts::openSettingsHint(refused->name) : QString();
    // One restartable session has its own link, so the row starts at two. With three waiting and
    // two restartable, the text says 3 and the hint says 2.
    view_.restartAllShown = count >= 2;
    // The status item's count: every row that waits, whether "Restart all" takes it or not.
    view_.restartAllText = RestartPrompts::restartAllText(c->restarts().needingRestart());
    view_.restartAllConfirming = c->restarts().confirmingRestartAll();
    view_.restartAllTitle = RestartPrompts::restartAllTitle(c->restarts().confirmingRestartAll());
    view_.restartAllHint = RestartPrompts::restartAllHint(count);
}

void RestartPromptsModel::openSettings() {
    if (const CompanionWatch* c = model())
        c->restarts().openAutomationSettings();
}

void RestartPromptsModel::restartAll() {
    if (const CompanionWatch* c = model())
        c->restarts().requestRestartAll();
}

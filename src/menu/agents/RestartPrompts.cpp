/*
 * Builds the prompts' texts from plain arguments, without reading shared state.
 */
#include "menu/agents/RestartPrompts.h"

#include "cli/Harness.h"

namespace RestartPrompts {

QString restartAllText(int count) {
    return QString::number(count) + " sessions need a restart";
}

QString restartAllTitle(bool confirming) {
    return confirming ? QStringLiteral("Confirm restart all") : QStringLiteral("Restart all");
}

// The count is that of the sessions the restart takes: 3 gives "Quits 3 sessions and resumes each
// where it ran."
QString restartAllHint(int count) {
    return "Quits " + QString::number(count) + " sessions and resumes each where it ran.";
}

QString openSettingsHint(const QString& terminal) {
    return "Opens Privacy & Security, Automation, where Pelm Corvane can be allowed to control " +
           terminal + ".";
}

std::optional<QString> updateNote(const Harness& harness,
                                  const std::map<QString, QString>& updates) {
    const auto note = updates.find(harness.harness);
    // A connected agent gets no note even if the map holds one; the end check must come before the
    // entry is read.
    if (harness.connected || note == updates.end())
        return std::nullopt;
    return note->second;
}

} // namespace RestartPrompts

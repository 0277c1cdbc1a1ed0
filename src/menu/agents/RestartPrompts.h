#pragma once

#include <QString>
#include <map>
#include <optional>

struct Harness;

// The texts of the prompts around the restart rows: the restart-all row, the note banner's
// settings button, and the update row under an agent whose integration is too old.
namespace RestartPrompts {

QString restartAllText(int count);
QString restartAllTitle(bool confirming);
QString restartAllHint(int count);
QString openSettingsHint(const QString& terminal);
// The agent's update note, shown only while the agent is off.
std::optional<QString> updateNote(const Harness& harness,
                                  const std::map<QString, QString>& updates);

} // namespace RestartPrompts

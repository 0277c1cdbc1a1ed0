#pragma once

#include "deepsearch/EngineSetUp.h"

#include <QString>
#include <optional>

// What the person can do after each way Deep Search ends without an answer: the step that
// closes its sentence, or its keyword note.
namespace DeepSearchSteps {

// The engine ended or was stopped on its own: a new question starts it again.
inline const QString askAgain = QStringLiteral("Ask again.");

// The engine refused the question: a new question asks it again, a new start of the app starts a
// new engine.
inline const QString askOrReopen =
    QStringLiteral("Ask again. If it fails again, quit and reopen Corvane.");

// After a set-up that did not succeed, by why (none: the settings went missing since, which a
// new start of the app writes again).
QString afterSetUp(const std::optional<EngineSetUp::Failure>& failure);

// After a model call that failed, by the engine's words for it: the gateway's status and message
// ("429 …", "503 …"), or a connection's failure without a status.
QString afterModelCall(const QString& error);

// The sentence with its step after it.
QString sentence(const QString& sentence, const QString& step);

// The keyword engine's note with the step after it, as a note reads: no closing full stop.
QString note(const QString& note, const QString& step);

} // namespace DeepSearchSteps

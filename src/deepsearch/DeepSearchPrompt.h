#pragma once

#include "deepsearch/DeepSearchEvent.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Json;
class SessionIndex;

// The text that goes into the agent engine and what is made of what comes out of a turn: the
// system prompt, the message that asks one question, progress lines from tool calls, the
// answer from the report tool, and the footnote. Pure composition; the worker decides when.
namespace DeepSearchPrompt {

const QString& instructions();

// A connector id as people know it: a few fixed names, else the id's words capitalised.
QString connectorName(const QString& id);

// The message for one question. With `withHistory` the last eight earlier turns lead it.
QString message(const QString& question, const std::vector<DeepSearchTurn>& history,
                SessionIndex& index, bool withHistory, const QDateTime& now);

// The progress line of a finished tool call, if it has one; a connector it names joins
// `consulted` (first use order, no repeats).
std::optional<QString> progress(const QString& tool, const Json& arguments, SessionIndex& index,
                                QStringList& consulted);

struct Report {
    QString answer; // trimmed; empty when the engine wrote none
    std::vector<DeepSearchResult> results;
    DeepSearchTurn turn; // the question, the text shown and the named keys: what the engine holds
};

// The answer of a "report" call: the first five entries that name distinct known sessions.
Report report(const Json& arguments, const QString& question, SessionIndex& index);

// "Searched this computer", then " + " and each consulted connector.
QString footnote(const QStringList& consulted);

} // namespace DeepSearchPrompt

#pragma once

#include "index/IndexedSession.h"
#include "index/SessionDocument.h"
#include "platform/Clock.h"

#include <QSet>
#include <QString>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class SessionIndex;

// Writes a one-line label for each past session whose label is missing or out of date, in the
// background, eight sessions at a time: a digest of each goes to the agent engine in one message,
// run once in print mode without tools, and the lines of its reply are stored in the index.
// Process-wide; every failure ends the loop quietly and the same sessions are tried next time.
// An engine run that fails (most often: the gateway cannot be reached) pauses the loop, 5 minutes
// after the first failure in a row, twice as long after each next one, at most an hour, so that
// every refresh of the index does not start the engine again only to fail.
class SessionSummaries {
public:
    // The engine to run: set up by Deep Search, which knows where it is.
    struct Runtime {
        QString executable;
        std::optional<QString> settings; // the engine settings folder
        QString model;                   // the model named for summaries
        bool operator==(const Runtime&) const = default;
    };
    using RuntimeSource = std::function<std::optional<Runtime>()>;

    static const QString& instructions();
    static inline constexpr int batch = 8;
    static inline constexpr std::chrono::seconds watchdog{90};
    static inline constexpr std::chrono::minutes firstPause{5};
    static inline constexpr std::chrono::minutes longestPause{60};

    // Starts the loop on "com.pelm.corvane.session-summaries" unless one runs or a failed engine
    // run paused it; returns at once. `runtime` is asked once per batch; `clock` outlives the loop.
    static void write(SessionIndex& index, RuntimeSource runtime,
                      const Clock& clock = Clock::system());
    // Ends a running engine run and keeps the loop from starting until resume().
    static void stop();
    // Lets the loop start again, at once also after failed runs.
    static void resume();
    // True while a loop runs or is queued.
    static bool isWriting();

    static QString digest(const IndexedSession& session,
                          const std::vector<SessionDocument::Turn>& turns);
    static std::map<qint64, QString> parse(const QString& reply, const QSet<qint64>& asked);
    // The engine's command line; the message goes on standard input, where no other user can
    // read it (a command line is visible to everyone on the machine).
    static QStringList arguments(const QString& model);
    // The engine's reply to one message, or none.
    static std::optional<QString> ask(const QString& message, const Runtime& runtime);
};

#pragma once

#include <QStringList>
#include <optional>
#include <qcorotask.h>
#include <string>

// Chat sharing from the command line, for scripts and agents on this machine:
// "--share-tool people|send|inbox|receive …" answers one request with the application's own
// sharing service, Slack connection and session index, prints one JSON text and exits: 0 after
// the answer, 64 when misused (nothing printed), 1 with the failure's sentence on standard
// error.
class SessionShareCommand {
public:
    static constexpr const char* argument = "--share-tool";
    static constexpr int misused = 64;

    // The whole argument list; ends the process with the exit status once the answer is
    // written, without waiting for the work of other threads. Needs no GUI: a core application
    // is made when none exists.
    [[noreturn]] static void run(const QStringList& arguments);

    // The JSON text of one command, or none when the command is misused; throws what the
    // work fails with.
    static QCoro::Task<std::optional<std::string>> answer(QString command, QStringList words);
};

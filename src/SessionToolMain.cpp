#include "deepsearch/SessionToolCommand.h"

#include <cstdio>

// The session tools on their own: what the Deep Search engine runs, loading the index and
// SQLite and nothing of the application's windows or its web engine. A person who runs it asks
// for its help or version first, answered as corvane answers them.
int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString first = arguments.value(1);
    const QString name = QStringLiteral("corvane-session-tool");
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        std::printf("%s\nAnswers Deep Search's engine from the index of past agent sessions, as "
                    "corvane does\nwith the same switches; the engine runs it, a person has no "
                    "need to.\n",
                    SessionToolCommand::usage(name).toLocal8Bit().constData());
        return 0;
    }
    if (first == QLatin1String("--version")) {
        std::printf("corvane-session-tool %s\n", CORVANE_VERSION);
        return 0;
    }
    return SessionToolCommand::run(arguments);
}

#include "deepsearch/SessionToolCommand.h"

// The session tools on their own: what the Deep Search engine runs, loading the index and
// SQLite and nothing of the application's windows or its web engine.
int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return SessionToolCommand::run(arguments);
}

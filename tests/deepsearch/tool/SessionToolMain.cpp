/*
 * Hands all arguments, program name included, to SessionToolCommand and returns its result.
 */
#include "deepsearch/SessionToolCommand.h"

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return SessionToolCommand::run(arguments);
}

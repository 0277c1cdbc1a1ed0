#include "app/NativeEntry.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    // The project's one version (project(VERSION) in CMakeLists.txt).
    QCoreApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    return NativeEntry::main(argc, argv);
}

/*
 * Finds the state letter in the stat file after the last ')', since a command name may contain
 * ')'.
 */
#include "ProcessProbe.h"

#include <QByteArray>
#include <QFile>
#include <QString>

bool alive(pid_t pid) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray stat = file.readAll();
    const qsizetype close = stat.lastIndexOf(')');
    return close > 0 && stat.mid(close + 2, 1) != "Z";
}

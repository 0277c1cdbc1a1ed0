#pragma once

#include "index/SessionDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small fixture homes for the index tests: files, SQLite databases and documents.
namespace IndexTestKit {

// Writes the file, making its folders.
void write(const QString& path, const QByteArray& bytes);
// Runs SQL on a database file (created when missing); fails the test on an error.
void sql(const QString& database, const QString& statements);
// Sets a file's modification time (milliseconds since 1970).
void touch(const QString& path, qint64 millis);

SessionDocument document(const QString& harness, const QString& id,
                         const QStringList& userThenAssistant, qint64 updatedSeconds = 1700000000);

} // namespace IndexTestKit

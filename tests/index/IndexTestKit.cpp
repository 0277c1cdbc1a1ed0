#include "IndexTestKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/time.h>

namespace IndexTestKit {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

void sql(const QString& database, const QString& statements) {
    QDir().mkpath(QFileInfo(database).absolutePath());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(code, SQLITE_OK) << message;
}

void touch(const QString& path, qint64 millis) {
    timeval times[2];
    times[0].tv_sec = times[1].tv_sec = millis / 1000;
    times[0].tv_usec = times[1].tv_usec = (millis % 1000) * 1000;
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

SessionDocument document(const QString& harness, const QString& id,
                         const QStringList& userThenAssistant, qint64 updatedSeconds) {
    SessionDocument d;
    d.harness = harness;
    d.sessionID = id;
    d.started = QDateTime::fromSecsSinceEpoch(updatedSeconds - 60, Qt::UTC);
    d.updated = QDateTime::fromSecsSinceEpoch(updatedSeconds, Qt::UTC);
    for (qsizetype i = 0; i < userThenAssistant.size(); ++i)
        d.turns.push_back({i % 2 == 0 ? "user" : "assistant", userThenAssistant[i]});
    return d;
}

} // namespace IndexTestKit

/*
 * Builds input for a SessionIndex, runs it and checks the result from outside. Items from source
 * go into listing, refreshed passes them through a refresh and returns its reports, and query then
 * reads the file over a read-only connection of its own, so it sees only what the index has
 * committed.
 */
#include "SessionIndexKit.h"

#include "IndexTestKit.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <sqlite3.h>

using namespace IndexTestKit;

namespace SessionIndexKit {

QString dbPath() {
    return TestEnvironment::home() + "/data/Pelm/Corvane/sessions.db";
}

QStringList query(const QString& database, const QString& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                // SQLite gives a null pointer for an SQL NULL, so it prints as "NULL" and stays
                // distinct from an empty text.
                row << (t ? QString::fromUtf8(t) : QString("NULL"));
            }
            out << row.join('|');
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

SessionSourceItem source(const QString& harness, const QString& id, const QString& stamp,
                         std::function<std::optional<SessionDocument>()> load) {
    if (!load)
        load = [harness, id] {
            return document(harness, id, {"question " + id, "answer"});
        };
    return {harness, id, stamp, load};
}

SessionSources::Listings listing(const QString& harness, std::vector<SessionSourceItem> items) {
    return {{harness, items}};
}

std::vector<SessionIndex::Progress> refreshed(SessionIndex& index, SessionIndex::Sources sources) {
    std::vector<SessionIndex::Progress> seen;
    index.onProgress = [&seen](SessionIndex::Progress p) {
        seen.push_back(p);
    };
    index.refresh(std::move(sources));
    index.waitForRefresh();
    // Runs the events still waiting on this thread, so reports posted as events reach seen before
    // it is returned.
    QCoreApplication::processEvents();
    // The handler holds a reference to the local seen, so it must not outlive this call.
    index.onProgress = {};
    return seen;
}

} // namespace SessionIndexKit

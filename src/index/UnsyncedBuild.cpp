#include "index/UnsyncedBuild.h"

#include "platform/ProcReader.h"
#include "platform/SqlStatement.h"

#include <sqlite3.h>

namespace {

// The boots whose marks the file carries.
QStringList marks(SqlDatabase& db) {
    QStringList out;
    SqlStatement q(db, "SELECT boot FROM unsynced_build");
    while (q.step())
        out << q.text(0);
    return out;
}

// The log, then the file, flushed through the connection's own descriptors: POSIX locks belong
// to the process, so closing a descriptor of our own on the file would drop every lock our
// connections hold on it, and another process closing its connection would then take the file
// for unused and remove its log under us.
void flush(SqlDatabase& db) {
    for (const int which : {SQLITE_FCNTL_JOURNAL_POINTER, SQLITE_FCNTL_FILE_POINTER}) {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db.handle(), "main", which, &file) == SQLITE_OK && file &&
            file->pMethods)
            file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    }
}

} // namespace

namespace UnsyncedBuild {

bool begin(SqlDatabase& db) {
    const QString boot = ProcReader::bootId();
    if (boot.isEmpty() ||
        !SqlStatement::exec(db, "INSERT INTO unsynced_build(boot) VALUES(?)", {boot}))
        return false;
    // Out of the log and into the file, flushed: a later checkpoint without a flush may restart
    // the log over a mark that only the log held.
    bool whole = false;
    {
        SqlStatement checkpoint(db, "PRAGMA wal_checkpoint(PASSIVE)");
        whole = checkpoint.step() && checkpoint.integer(0) == 0 &&
                checkpoint.integer(1) == checkpoint.integer(2);
    }
    if (!whole) {
        SqlStatement::exec(db, "DELETE FROM unsynced_build");
        return false;
    }
    flush(db);
    return SqlStatement::exec(db, "PRAGMA synchronous = OFF");
}

void end(SqlDatabase& db) {
    SqlStatement::exec(db, "PRAGMA synchronous = NORMAL");
    flush(db);
    SqlStatement::exec(db, "DELETE FROM unsynced_build");
}

bool interrupted(SqlDatabase& db) {
    const QStringList boots = marks(db);
    return !boots.isEmpty() && boots != QStringList{ProcReader::bootId()};
}

void settle(SqlDatabase& db) {
    if (!marks(db).isEmpty())
        end(db);
}

} // namespace UnsyncedBuild

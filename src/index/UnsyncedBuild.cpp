#include "index/UnsyncedBuild.h"

#include "platform/PrivateFiles.h"
#include "platform/ProcReader.h"
#include "platform/SqlStatement.h"

namespace {

// The boots whose marks the file carries.
QStringList marks(SqlDatabase& db) {
    QStringList out;
    SqlStatement q(db, "SELECT boot FROM unsynced_build");
    while (q.step())
        out << q.text(0);
    return out;
}

void flush(const QString& path) {
    for (const char* suffix : {"-wal", ""})
        PrivateFiles::flushData(path + suffix);
}

} // namespace

namespace UnsyncedBuild {

bool begin(SqlDatabase& db, const QString& path) {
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
    flush(path);
    return SqlStatement::exec(db, "PRAGMA synchronous = OFF");
}

void end(SqlDatabase& db, const QString& path) {
    SqlStatement::exec(db, "PRAGMA synchronous = NORMAL");
    flush(path);
    SqlStatement::exec(db, "DELETE FROM unsynced_build");
}

bool interrupted(SqlDatabase& db) {
    const QStringList boots = marks(db);
    return !boots.isEmpty() && boots != QStringList{ProcReader::bootId()};
}

void settle(SqlDatabase& db, const QString& path) {
    if (!marks(db).isEmpty())
        end(db, path);
}

} // namespace UnsyncedBuild

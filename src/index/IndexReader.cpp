/*
 * Opens the index's file when work first needs it and keeps that connection while later work names
 * the same path. The connection and its path are touched on the reader's queue, so close() and
 * wait() return once the work queued before them is done.
 */
#include "index/IndexReader.h"

#include "index/FullTextSnippet.h"
#include "index/IndexSchema.h"
#include "platform/SqlStatement.h"

#include <QFile>
#include <sqlite3.h>

IndexReader::IndexReader(int number)
    : queue_(SerialQueue::named("session-index.reader-" + QString::number(number))) {}

IndexReader::~IndexReader() {
    close();
}

void IndexReader::close() {
    queue_.sync([this] {
        db_.close();
        path_.clear();
    });
}

void IndexReader::wait() {
    queue_.sync([] {});
}

bool IndexReader::connect(const QString& path) {
    if (db_.isOpen() && path == path_)
        return true;
    db_.close();
    path_.clear();
    // Never creates the file: the index's own connection does, owner-only.
    if (db_.open(QFile::encodeName(path),
                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW) != SQLITE_OK)
        return false;
    if (!SqlStatement::exec(db_, "PRAGMA query_only = 1")) {
        db_.close();
        return false;
    }
    db_.setBusyTimeout(IndexSchema::busyWaitMilliseconds);
    IndexSchema::prepare(db_);
    rank_.install(db_, "sessions_fts");
    FullTextSnippet::install(db_);
    // Set last, so the path is held only for a connection that has its settings and functions.
    path_ = path;
    return true;
}

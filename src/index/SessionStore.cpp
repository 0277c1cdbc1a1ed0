#include "index/SessionStore.h"

#include "index/FullTextSnippet.h"
#include "index/IndexSchema.h"
#include "index/LetterCounts.h"
#include "index/UnsyncedBuild.h"
#include "platform/PrivateFiles.h"
#include "platform/SqlStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sqlite3.h>

SessionStore::SessionStore(const QString& path, const Clock& clock, int readers)
    : path_(path), clock_(clock), queue_(SerialQueue::named("session-index")) {
    for (int i = 1; i <= readers; ++i)
        readers_.push_back(std::make_unique<IndexReader>(i));
    onQueue([this] { open(); });
}

SessionStore::~SessionStore() {
    queue_.sync([this] { close(); });
}

QString SessionStore::defaultPath() {
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + "/.local/share";
    return data + "/Pelm/Corvane/sessions.db";
}

void SessionStore::removeStore(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + "-wal");
    QFile::remove(path + "-shm");
}

void SessionStore::post(std::function<void()> work) {
    queue_.post([this, work = std::move(work)] {
        work();
        setAsideIfDamaged();
    });
}

namespace {

// How long an opening waits for another process's opening to end (it creates the tables or makes
// the file anew), or to hold the file alone where it must make it anew.
constexpr std::chrono::milliseconds openingWait{IndexSchema::busyWaitMilliseconds};
// How long a connection that found the file damaged waits to hold it alone and set it aside; a
// session tool's process holds it for moments.
constexpr std::chrono::milliseconds damagedWait{250};

} // namespace

bool SessionStore::hold(bool alone) {
    const QString path = path_ + ".lock";
    if (!lock_.isOpen()) {
        // Nothing but our own regular file guards the index; whatever else stands there is moved
        // out of the way as it is, never followed.
        if (PrivateFiles::entryAt(path) == PrivateFiles::Entry::other)
            PrivateFiles::moveAside(path, path + ".damaged-" + stampNow());
        lock_ = FileLock(path);
    }
    if (alone)
        return lock_.lock(FileLock::Mode::exclusive);
    return lock_.lock(FileLock::Mode::shared, openingWait);
}

bool SessionStore::connect(bool alone) {
    // Only files of our own are opened: a link at a path is never followed out of the folder
    // (its target keeps its mode and content), and a FIFO or a folder there would never hold
    // an index. Either is set aside as a damaged file is, by a process that holds the file alone;
    // any other leaves it and opens nothing.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (PrivateFiles::entryAt(path_ + suffix) == PrivateFiles::Entry::other) {
            if (!alone)
                return false;
            setAside();
            break;
        }
    }
    // Created owner-only, so the copied prompts are never readable by others, not even briefly;
    // the log files take the database file's mode. An older file is made owner-only through a
    // descriptor of its own, whose closing drops every lock this process holds on the file: only
    // while no connection has it open.
    if (PrivateFiles::entryAt(path_) == PrivateFiles::Entry::absent)
        PrivateFiles::createExclusive(path_);
    else if (alone)
        PrivateFiles::restrictMode(path_);
    if (db_.open(QFile::encodeName(path_), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                               SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_NOFOLLOW) !=
        SQLITE_OK)
        return false;
    open_ = true;
    db_.setBusyTimeout(IndexSchema::busyWaitMilliseconds);
    rank_.install(db_, "sessions_fts");
    FullTextSnippet::install(db_);
    // The first statement reads the schema: a file that is not a database, or whose schema is
    // malformed, is found damaged here.
    SqlStatement::exec(db_, "PRAGMA journal_mode = WAL");
    // With a write-ahead log this stays safe from corruption and spares one flush to disk per
    // stored batch; a crash can only lose the last sessions, which the next refresh reads again.
    SqlStatement::exec(db_, "PRAGMA synchronous = NORMAL");
    return true;
}

bool SessionStore::needsNewFile() {
    const auto version = IndexSchema::versionOf(db_);
    SqlStatement tables(db_, "SELECT count(*) FROM sqlite_schema");
    // A file that cannot be read for now (busy, damaged) is never a reason to make it anew.
    if (!version || !tables.step() || db_.damaged())
        return false;
    const bool empty = tables.integer(0) == 0;
    // Another version, or a build cut short by the computer's stop while its writes were not
    // flushed: a new file, so that the space of the old tables goes too.
    return (*version != IndexSchema::version && !empty) ||
           (*version == IndexSchema::version && UnsyncedBuild::interrupted(db_));
}

void SessionStore::open() {
    PrivateFiles::createDirectory(QFileInfo(path_).absolutePath());
    ++openings_;
    // What was read through an earlier connection is not told row by row: the file may be
    // another.
    writtenFrom_ = ++writes_;
    written_.clear();
    vocabularyTable_ = false;
    // The process that opens the file first holds it alone while it settles it (creates its
    // tables, or makes it anew); every other waits for that and then shares it. A file another
    // process holds is never removed, moved or made anew: that process goes on writing into it.
    bool alone = hold(true);
    if (!alone)
        hold(false);
    if (!connect(alone) || db_.damaged()) {
        lock_.unlock();
        return;
    }
    if (!alone && needsNewFile()) {
        // Made anew only once no other process holds it (a session tool's run ends in moments).
        closeConnections();
        alone = lock_.lock(FileLock::Mode::exclusive, openingWait);
        if (!alone)
            hold(false);
        if (!connect(alone) || db_.damaged()) {
            lock_.unlock();
            return;
        }
    }
    if (needsNewFile()) {
        if (!alone) {
            // Held by a process of another version: left to it, and this store stays closed.
            closeConnections();
            lock_.unlock();
            return;
        }
        const auto kept = IndexSchema::keeps(IndexSchema::versionOf(db_))
                              ? IndexSchema::keptFrom(db_)
                              : std::vector<IndexSchema::Kept>{};
        closeConnections();
        removeStore(path_);
        if (!connect(true)) {
            lock_.unlock();
            return;
        }
        IndexSchema::create(db_, kept);
    } else {
        IndexSchema::create(db_);
        // A mark of this boot on a file no other process holds was left by a build of ours
        // that stopped; one on a file another holds is that process's build under way.
        if (alone)
            UnsyncedBuild::settle(db_);
        LetterCounts::check(db_);
    }
    if (alone)
        lock_.lock(FileLock::Mode::shared);
}

void SessionStore::closeConnections() {
    for (auto& reader : readers_)
        reader->close();
    db_.close();
    open_ = false;
    ++openings_;
}

void SessionStore::waitForReaders() {
    for (auto& reader : readers_)
        reader->wait();
}

void SessionStore::close() {
    closeConnections();
    lock_.unlock();
}

void SessionStore::setAsideIfDamaged() {
    if (!db_.damaged())
        return;
    closeConnections();
    // Set aside only by a process that holds it alone: any other reading it would go on in a
    // file no longer at the path, and finds the damage itself.
    const bool alone = lock_.lock(FileLock::Mode::exclusive, damagedWait);
    if (alone) {
        setAside();
        ++writes_;
    }
    lock_.unlock();
    open();
    // Refilled by whoever reads the transcripts, at once or after the read that runs.
    if (alone && onSetAside)
        onSetAside();
}

QString SessionStore::stampNow() const {
    return clock_.now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
}

void SessionStore::setAside() {
    // Kept under its time, not deleted: what it still holds may matter to someone. Each entry
    // moves as it is, a link as a link, never copied through.
    const QString aside = path_ + ".damaged-" + stampNow();
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const QString from = path_ + suffix;
        if (PrivateFiles::entryAt(from) != PrivateFiles::Entry::absent &&
            !PrivateFiles::moveAside(from, aside + suffix))
            QFile::remove(from);
    }
}

void SessionStore::reopen() {
    onQueue([this] {
        if (!db_.isOpen())
            open();
    });
}

void SessionStore::erase() {
    queue_.sync([this] {
        close();
        // The lock file stays: another process may hold it, and a new one would guard nothing.
        removeStore(path_);
    });
}

void SessionStore::wroteRow(std::int64_t row) {
    if (written_.size() == keptRows) {
        writtenFrom_ = written_.back().first;
        written_.clear();
    }
    written_.emplace_back(writes_, row);
}

std::optional<std::vector<std::int64_t>>
SessionStore::rowsWrittenSince(const std::pair<std::int64_t, std::int64_t>& revision) {
    const std::pair<std::int64_t, std::int64_t> now = this->revision();
    if (revision.first < writtenFrom_ || revision.first > now.first ||
        revision.second != now.second || now.second < 0)
        return std::nullopt;
    std::vector<std::int64_t> rows;
    for (const auto& [write, row] : written_)
        if (write > revision.first)
            rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::pair<std::int64_t, std::int64_t> SessionStore::revision() {
    std::pair<std::int64_t, std::int64_t> revision{writes_, -1};
    SqlStatement version(db_, SqlStatement::kept, "PRAGMA data_version");
    if (version.step())
        revision.second = version.integer(0);
    return revision;
}

int SessionStore::storedCount() {
    SqlStatement q(db_, "SELECT count(*) FROM sessions WHERE turns > 0");
    return q.step() ? static_cast<int>(q.integer(0)) : 0;
}

bool SessionStore::ensureVocabularyTable() {
    if (!vocabularyTable_)
        vocabularyTable_ = SqlStatement::exec(
            db_, "CREATE VIRTUAL TABLE IF NOT EXISTS temp.session_words USING fts5vocab(main, "
                 "sessions_fts, row)");
    return vocabularyTable_;
}

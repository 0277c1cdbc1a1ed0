#include "index/SessionStore.h"

#include "index/FullTextSnippet.h"
#include "index/IndexSchema.h"
#include "index/UnsyncedBuild.h"
#include "platform/PrivateFiles.h"
#include "platform/SqlStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

bool SessionStore::connect() {
    // Only files of our own are opened: a link at a path is never followed out of the folder
    // (its target keeps its mode and content), and a FIFO or a folder there would never hold
    // an index. Either is set aside as a damaged file is.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (PrivateFiles::entryAt(path_ + suffix) == PrivateFiles::Entry::other) {
            setAside();
            break;
        }
    }
    // Created owner-only, so the copied prompts are never readable by others, not even briefly;
    // the log files take the database file's mode.
    if (PrivateFiles::entryAt(path_) == PrivateFiles::Entry::absent)
        PrivateFiles::createExclusive(path_);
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

void SessionStore::open() {
    PrivateFiles::createDirectory(QFileInfo(path_).absolutePath());
    ++openings_;
    vocabularyTable_ = false;
    if (!connect() || db_.damaged())
        return;
    const auto version = IndexSchema::versionOf(db_);
    bool empty = false;
    {
        SqlStatement tables(db_, "SELECT count(*) FROM sqlite_schema");
        empty = tables.step() && tables.integer(0) == 0;
    }
    const bool torn = version == IndexSchema::version && UnsyncedBuild::interrupted(db_);
    if ((version != IndexSchema::version && !empty && !db_.damaged()) || torn) {
        // Another version, or a build cut short by the computer's stop while its writes were
        // not flushed: a new file, so that the space of the old tables goes too.
        const auto kept = IndexSchema::keeps(version) || torn ? IndexSchema::keptFrom(db_)
                                                              : std::vector<IndexSchema::Kept>{};
        close();
        removeStore(path_);
        if (!connect())
            return;
        IndexSchema::create(db_);
        IndexSchema::startOver(db_, kept);
    } else {
        IndexSchema::create(db_);
        UnsyncedBuild::settle(db_, path_);
        if (empty)
            IndexSchema::startOver(db_, {});
    }
}

void SessionStore::close() {
    for (auto& reader : readers_)
        reader->close();
    db_.close();
    open_ = false;
    ++openings_;
}

void SessionStore::setAsideIfDamaged() {
    if (!db_.damaged())
        return;
    close();
    setAside();
    ++writes_;
    open();
    // Refilled by whoever reads the transcripts, at once or after the read that runs.
    if (onSetAside)
        onSetAside();
}

void SessionStore::setAside() {
    // Kept under its time, not deleted: what it still holds may matter to someone. Each entry
    // moves as it is, a link as a link, never copied through.
    const QString aside =
        path_ + ".damaged-" + clock_.now().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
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
        removeStore(path_);
    });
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

/*
 * Reads the log in three layers: bytes() takes a consistent copy under the lock, records() parses
 * its lines, and commands() picks the words out of the start records. Each call reads the file
 * afresh, so a test can poll for new runs.
 */
#include "support/StandInLog.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A shared hold on the lock the stand-in takes to append; no lock file means no log yet.
class SharedLock {
public:
    explicit SharedLock(const QString& path)
        : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        // A signal can interrupt the wait for the lock, so it is tried again on EINTR.
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_SH) != 0 && errno == EINTR) {
            }
    }
    ~SharedLock() {
        // Closing the descriptor also gives up the lock.
        if (fd_ >= 0)
            ::close(fd_);
    }
    SharedLock(const SharedLock&) = delete;
    SharedLock& operator=(const SharedLock&) = delete;

private:
    int fd_;
};

} // namespace

namespace StandInLog {

QByteArray bytes(const QString& folder) {
    // Held until the function returns, so the whole read happens under it.
    SharedLock lock(folder + "/state.lock");
    QFile log(folder + "/invocations.jsonl");
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QByteArray all = log.readAll();
    // Cuts after the last newline: "a\nb" becomes "a\n". With no newline, lastIndexOf gives -1 and
    // the length becomes 0.
    all.truncate(all.lastIndexOf('\n') + 1);
    return all;
}

std::vector<Json> records(const QString& folder) {
    std::vector<Json> out;
    for (const QByteArray& line : bytes(folder).split('\n'))
        if (!line.trimmed().isEmpty())
            out.push_back(Json::parse(std::string_view(line.constData(), line.size())));
    return out;
}

std::vector<QStringList> commands(const QString& folder) {
    std::vector<QStringList> runs;
    for (const Json& record : records(folder)) {
        const Json* event = record.find("event");
        if (!event || event->toString() != "start")
            continue;
        QStringList words;
        for (const Json& word : record.find("argv")->toArray())
            words.append(word.toQString());
        // Without the word "corvane", indexOf gives -1 and all the words are kept.
        runs.push_back(words.mid(words.indexOf(QStringLiteral("corvane")) + 1));
    }
    return runs;
}

} // namespace StandInLog

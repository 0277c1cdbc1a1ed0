/*
 * Turns the agent's log into runs and the top-level sessions they created, so that a process can
 * be matched to its sessions by folder and start time. append() splits text into lines, fields()
 * splits a line into key and value pairs, and sessions() answers from the result. read() parses
 * the whole file afresh, while cached() keeps one parsed log for the process behind a mutex and
 * feeds append() just the complete lines added since the last call.
 */
#include "sessions/OpenCodeLog.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// `offset` counts the bytes already parsed into `log` and stands just after a newline, or at 0.
// The two must move together, or lines would be parsed twice or skipped.
struct CacheEntry {
    QString path;
    quint64 file = 0;
    quint64 offset = 0;
    OpenCodeLog log;
};

struct Cache {
    std::mutex lock;
    std::optional<CacheEntry> entry;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

} // namespace

QString OpenCodeLog::path(const QString& home) {
    return home + "/.local/share/opencode/log/opencode.log";
}

OpenCodeLog OpenCodeLog::read(const QString& home) {
    QFile file(path(home));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return OpenCodeLog(QString::fromUtf8(file.readAll()));
}

std::optional<double> OpenCodeLog::timestamp(const QString& text) {
    static const QRegularExpression form(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.(\d+)(Z|[+-]\d{2}:\d{2})$)");
    const auto m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    const QString zone = m.captured(8);
    if (zone != "Z") {
        // For +05:30 this gives (5 * 60 + 30) * 60 = 19800 seconds. The clock reading is first
        // taken as UTC, so an offset east of it is subtracted below.
        offset = (zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt()) * 60;
        if (zone[0] == '-')
            offset = -offset;
    }
    const QDateTime moment(date, time, Qt::UTC);
    // Read as a decimal fraction, the digits may be of any length: "5" is 0.5 and "089" is 0.089.
    const double fraction = ("0." + m.captured(7)).toDouble();
    return static_cast<double>(moment.toSecsSinceEpoch() - offset) + fraction;
}

QHash<QString, QString> OpenCodeLog::fields(QStringView line) {
    QHash<QString, QString> map;
    qsizetype i = 0;
    const qsizetype n = line.size();
    for (;;) {
        while (i < n && line[i] == ' ')
            ++i;
        const qsizetype equals = line.indexOf('=', i);
        if (equals < 0)
            break;
        const QStringView key = line.mid(i, equals - i);
        qsizetype j = equals + 1;
        QString value;
        if (j < n && line[j] == '"') {
            ++j;
            while (j < n && line[j] != '"') {
                // A backslash yields the next character as it stands, so \" does not end the value
                // and \n gives the letter n.
                if (line[j] == '\\' && j + 1 < n) {
                    value += line[j + 1];
                    j += 2;
                } else {
                    value += line[j++];
                }
            }
            if (j < n)
                ++j; // the closing quote
        } else {
            const qsizetype space = line.indexOf(' ', j);
            const qsizetype end = space < 0 ? n : space;
            value = line.mid(j, end - j).toString();
            j = end;
        }
        // Bare words before a pair end up in its key: "note a=1" gives the key "note a", and that
        // pair is not stored. When a key repeats, the last value wins.
        if (!key.contains(' '))
            map.insert(key.toString(), value);
        i = j;
    }
    return map;
}

void OpenCodeLog::append(const QString& text) {
    for (QStringView line : QStringView(text).split('\n', Qt::SkipEmptyParts)) {
        // A cheap test that spares most parsing; the text may also sit inside another value, so
        // the field itself is looked up below.
        if (!line.contains(u"run="))
            continue;
        const auto f = fields(line);
        const auto run = f.find("run");
        if (run == f.end())
            continue;
        const QString message = f.value("message");
        if (message == "creating instance" && f.contains("directory") && f.contains("timestamp")) {
            if (auto started = timestamp(f.value("timestamp"))) {
                runs.push_back({*run, *started, f.value("directory")});
                continue;
            }
        }
        // Sessions with a parent are left out; a parentID holding the word "undefined" counts as
        // none. They are filed by run id alone, so it does not matter whether the run's own line
        // came before.
        if (message == "created" && f.value("id").startsWith("ses_") &&
            (!f.contains("parentID") || f.value("parentID") == "undefined"))
            created[*run].append(f.value("id"));
    }
}

OpenCodeLog OpenCodeLog::cached(const QString& home) {
    const QString logPath = path(home);
    const QByteArray encoded = QFile::encodeName(logPath);
    struct stat info;
    if (::stat(encoded.constData(), &info) != 0)
        return {};
    const quint64 size = static_cast<quint64>(info.st_size);
    const quint64 fileNumber = static_cast<quint64>(info.st_ino);

    Cache& c = cache();
    // Held through the read as well, so that two callers cannot parse the same added bytes and
    // store them over each other.
    std::lock_guard guard(c.lock);
    CacheEntry entry{logPath, fileNumber, 0, {}};
    // The stored log is reused only for the same inode that has not shrunk below the offset. A
    // replaced or truncated file is parsed again from 0.
    if (c.entry && c.entry->path == logPath && c.entry->file == fileNumber &&
        c.entry->offset <= size)
        entry = *c.entry;
    if (entry.offset < size) {
        const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            QByteArray bytes(static_cast<qsizetype>(size - entry.offset), Qt::Uninitialized);
            qsizetype got = 0;
            // pread reads from the stored offset or not at all, never from another place.
            while (got < bytes.size()) {
                const ssize_t n = ::pread(fd, bytes.data() + got, bytes.size() - got,
                                          static_cast<off_t>(entry.offset + got));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    got = 0; // a failed read parses nothing; the bytes are tried again later
                if (n <= 0)
                    break;
                got += n;
            }
            ::close(fd);
            bytes.truncate(got);
            // A line still being written waits for the next call: with offset 100, size 150 and
            // the last newline at index 39, 40 bytes are parsed and the offset becomes 140. The
            // cut also never splits a UTF-8 character.
            const qsizetype newline = bytes.lastIndexOf('\n');
            if (newline >= 0) {
                entry.log.append(QString::fromUtf8(bytes.constData(), newline + 1));
                entry.offset += static_cast<quint64>(newline + 1);
            }
        }
    }
    c.entry = entry;
    return entry.log;
}

std::optional<QStringList> OpenCodeLog::sessions(const QString& directory, double started) const {
    const Run* found = nullptr;
    int count = 0;
    for (const Run& run : runs) {
        const double gap = run.started - started;
        // The gap is positive when the log line follows the given start. For a start of 1000, a
        // run at 1003 matches, while one at 998 or 1020 does not.
        if (run.directory == directory && gap > -2 && gap < 20) {
            found = &run;
            ++count;
        }
    }
    // Two runs in the same folder and window cannot be told apart, so neither is chosen. A single
    // run that created no session gives an empty list, which differs from nothing.
    if (count != 1)
        return std::nullopt;
    return created.value(found->id);
}

#pragma once

#include "usage/Calendar.h"
#include "usage/SnapshotLine.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

class SerialQueue;

// The lines of the last streamed snapshot, kept in "snapshot.jsonl" of the state directory so
// that the menu shows the day's figures before the first CLI run ends. The file counts only on
// the calendar day it was written. Every failure is swallowed: the cache is an optimisation.
struct SnapshotCache {
    static inline const QString fileName = QStringLiteral("snapshot.jsonl");
    // A longer line is skipped as unreadable.
    static constexpr qsizetype maximumLine = 16 * 1024 * 1024;

    // The raw bytes of each line, each followed by a line feed, written atomically into a 0600
    // file; the directory is created 0700 when missing. Blocking.
    static void save(const std::vector<SnapshotLine>& lines, const QString& directory);
    static void save(const std::vector<QByteArray>& lines, const QString& directory);
    // The same on the cache's serial queue; returns at once.
    static void saveInBackground(std::vector<SnapshotLine> lines, const QString& directory);
    static void clear(const QString& directory);
    static void clearInBackground(const QString& directory);

    // The lines that parse, in file order; none unless the file was modified on now's day in
    // the calendar (SameDayFile::read says what counts as the file). Runs on the caller's
    // thread.
    static std::vector<SnapshotLine> load(const QString& directory, const QDateTime& now,
                                          const Calendar& calendar = Calendar::local());
    static std::optional<QDateTime> savedAt(const QString& directory);

    // "com.pelm.corvane.snapshot-cache": saves and clears run there in the order queued.
    static SerialQueue& queue();
};

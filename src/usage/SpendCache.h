#pragma once

#include "usage/Calendar.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <map>
#include <optional>

class SerialQueue;

// The AI-spend reads the companion last held, per read key ("default" or a range key in
// decimal), with the account they belong to, in "ai-spend.json" of the state directory. Valid
// on the calendar day it was written; every failure is swallowed.
struct SpendCache {
    static inline const QString fileName = QStringLiteral("ai-spend.json");

    struct Saved {
        QString account;
        // Raw JSON of each reply.
        std::map<QString, QByteArray> reads;
        bool operator==(const Saved&) const = default;
    };

    // Written on the cache's serial queue; a read that is not JSON is left out.
    static void save(Saved saved, const QString& directory);
    // None for a missing, stale or unreadable file, or one without a string "account" and an
    // object "reads"; reads that are not objects or arrays are left out. Whether the account is
    // the signed-in one is the caller's check.
    static std::optional<Saved> load(const QString& directory, const QDateTime& now,
                                     const Calendar& calendar = Calendar::local());
    static void clear(const QString& directory);

    // "com.pelm.corvane.spend-cache".
    static SerialQueue& queue();

    // The blocking write behind save().
    static void write(const Saved& saved, const QString& directory);
};

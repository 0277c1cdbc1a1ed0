#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Json;
struct SessionHit;
class QDateTime;

// The session tools the Deep Search engine calls back into: "--session-tool search|recent|read
// words…" answers one request from the index on disk with one JSON line on standard output.
class SessionToolCommand {
public:
    static constexpr const char* argument = "--session-tool";

    // The whole argument list; prints its answer and returns the exit status (0, or 64 when
    // misused). Needs no GUI: a core application is made when none exists.
    static int run(const QStringList& arguments);

    // The same, writing the line into `output` instead of standard output.
    static int answer(const QStringList& arguments, QByteArray& output);

    // The JSON object of one session hit.
    static Json describe(const SessionHit& hit);

    // A session's row id as typed: an optional sign, then digits only, within 64 bits.
    static std::optional<qint64> rowID(const QString& word);

    // "yyyy-MM-dd HH:mm" in the local time zone, whatever the locale.
    static QString day(const QDateTime& date);
};

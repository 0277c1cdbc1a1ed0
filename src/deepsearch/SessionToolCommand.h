#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Json;
class SessionIndex;
struct SessionHit;
class QDateTime;

// The session tools the Deep Search engine calls back into: "--session-tool search|recent|read
// words…" answers one request from the index on disk with one JSON line on standard output.
// "--session-tool-server" answers such requests one a line for as long as standard input stays
// open, so that an engine's tool calls do not start a process each and the index stays warm:
// each request is a JSON array of the words after "--session-tool", each answer the line the
// single request prints, or an empty line where it would print nothing.
class SessionToolCommand {
public:
    static constexpr const char* argument = "--session-tool";
    static constexpr const char* serverArgument = "--session-tool-server";

    // The whole argument list, with either switch; prints its answers and returns the exit
    // status (0; 1 with a line on standard error when HOME is not set; 64 when misused, with what
    // was wrong and the usage on standard error). Needs no GUI: a core application is made when
    // none exists.
    static int run(const QStringList& arguments);

    // How the switches are used, for the program named.
    static QString usage(const QString& program);

    // One request, writing the line into `output` instead of standard output.
    static int answer(const QStringList& arguments, QByteArray& output);

    // The JSON object of one session hit.
    static Json describe(const SessionHit& hit);

    // A session's row id as typed: an optional sign, then digits only, within 64 bits.
    static std::optional<qint64> rowID(const QString& word);

    // "yyyy-MM-dd HH:mm" in the local time zone, whatever the locale.
    static QString day(const QDateTime& date);

private:
    // The index a request reads, opened when one first needs it; none when there is no file.
    using Index = std::function<SessionIndex*()>;
    static int answer(const QStringList& arguments, QByteArray& output, const Index& index);
    static int serve();
};

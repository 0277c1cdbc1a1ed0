/*
 * Turns words from the command line or from standard input into JSON lines read from the session
 * index. run() chooses between one request and serve(), and both end in the private answer(), to
 * which they pass different ways of opening the index. Status 64 with an empty output means a
 * malformed request, while a session that cannot be found is an ordinary answer with status 0.
 * Standard output carries nothing but answers; explanations go to standard error.
 */
#include "deepsearch/SessionToolCommand.h"

#include "deepsearch/DeepSearchTools.h"
#include "index/SessionIndex.h"
#include "platform/Json.h"
#include "sessions/AgentSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int failed = 1;
constexpr int misused = 64;

QString unmarked(QString text) {
    text.remove(SessionHit::markStart);
    text.remove(SessionHit::markEnd);
    return text;
}

// Falls back to an empty list when the value cannot be written, so the reader still gets a line
// that parses.
std::string line(const Json& value) {
    try {
        Json::WriteOptions options;
        options.escapeSlash = false;
        return value.write(options);
    } catch (...) {
        return "[]";
    }
}

} // namespace

std::optional<qint64> SessionToolCommand::rowID(const QString& word) {
    static const QRegularExpression form("^[+-]?[0-9]+$");
    if (!form.match(word).hasMatch())
        return std::nullopt;
    bool ok = false;
    // A plus sign is cut off and a minus kept: "+42" gives 42 and "-7" gives -7.
    // "9223372036854775808" passes the pattern but overflows, so ok is false and there is no id.
    const qint64 value = QStringView(word).mid(word.startsWith('+') ? 1 : 0).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString SessionToolCommand::day(const QDateTime& date) {
    return date.toLocalTime().toString("yyyy-MM-dd HH:mm");
}

Json SessionToolCommand::describe(const SessionHit& hit) {
    const IndexedSession& s = hit.session;
    Json object = Json::object({{"id", Json(static_cast<long long>(s.ref))},
                                {"title", Json(s.title)},
                                {"agent", Json(AgentSession::displayName(s.harness))},
                                {"last_used", Json(day(s.updated))},
                                {"turns", Json(static_cast<long long>(s.turns))},
                                {"first_prompt", Json(s.opening)}});
    if (auto folder = s.shortDirectory())
        object["folder"] = Json(*folder);
    // Compared after its marks are removed: a marked copy of the opening would not equal it, and
    // the same text would be sent twice.
    const QString match = unmarked(hit.snippet);
    if (!match.isEmpty() && match != s.opening)
        object["match"] = Json(match);
    return object;
}

int SessionToolCommand::answer(const QStringList& arguments, QByteArray& output) {
    // Owns the index for this one request; declared outside the lambda, it lives until the inner
    // answer() has finished reading.
    std::unique_ptr<SessionIndex> opened;
    return answer(arguments, output, [&opened] {
        opened = std::make_unique<SessionIndex>(SessionIndex::defaultPath(), Clock::system(), 0);
        return opened.get();
    });
}

int SessionToolCommand::answer(const QStringList& arguments, QByteArray& output,
                               const Index& open) {
    const qsizetype at = arguments.indexOf(QString::fromLatin1(argument));
    if (at < 0 || at + 1 >= arguments.size())
        return misused;
    const QString command = arguments[at + 1];
    const QStringList words = arguments.mid(at + 2);
    // This mode never creates the index.
    if (!QFileInfo::exists(SessionIndex::defaultPath())) {
        // A "read" gets this empty list too, not an error object, and open() is not called.
        output = "[]\n";
        return 0;
    }
    if (command != "search" && command != "recent" && command != "read")
        return misused;
    SessionIndex& index = *open();
    Json value;
    if (command == "search") {
        value = Json::array();
        for (const SessionHit& hit : DeepSearchTools::candidates(words.join(' '), index, 12))
            value.push(describe(hit));
    } else if (command == "recent") {
        value = Json::array();
        for (const IndexedSession& session : index.recent(25))
            value.push(describe(SessionHit{session, session.title, QString(), 0}));
    } else {
        // "read 42 login bug" looks up row 42 and passes "login bug" to excerpt(). A missing id,
        // one that is not a number and one with no session all end in the same error object.
        const auto id = words.isEmpty() ? std::nullopt : rowID(words.front());
        const auto session = id ? index.session(*id) : std::nullopt;
        if (!session) {
            value = Json::object({{"error", Json("No session has that id.")}});
        } else {
            Json turns = Json::array();
            for (const auto& entry :
                 DeepSearchTools::excerpt(session->key, words.mid(1).join(' '), index, 7000))
                turns.push(entry.toJson());
            value = Json::object({{"id", Json(static_cast<long long>(*id))},
                                  {"title", Json(session->title)},
                                  {"turns", turns}});
        }
    }
    output = QByteArray::fromStdString(line(value)) + "\n";
    return 0;
}

int SessionToolCommand::serve() {
    std::unique_ptr<SessionIndex> held;
    ino_t heldFile = 0;
    // The file of the request's moment: a file put in place of the one held is opened anew.
    auto open = [&]() -> SessionIndex* {
        struct stat info {};
        const QByteArray path = QFile::encodeName(SessionIndex::defaultPath());
        const ino_t file = ::stat(path.constData(), &info) == 0 ? info.st_ino : 0;
        // The inode number tells files under the same path apart: writes in place keep it, and
        // with it the warm index, while another file moved over the path brings its own number.
        if (!held || file != heldFile) {
            held.reset();
            held = std::make_unique<SessionIndex>(SessionIndex::defaultPath());
            heldFile = file;
        }
        return held.get();
    };
    std::string request;
    while (std::getline(std::cin, request)) {
        QStringList words;
        try {
            const Json parsed = Json::parse(request);
            for (const Json& word : parsed.toArray())
                words << word.toQString();
        } catch (const JsonError&) {
            // A word that fails to convert can leave earlier ones in the list; clearing it keeps
            // half a request from running.
            words.clear();
        }
        QByteArray output;
        // The switch is put in front so that answer() sees the same shape as on a command line:
        // ["recent"] is read as "--session-tool recent".
        if (!words.isEmpty())
            answer(QStringList{QString::fromLatin1(argument)} + words, output, open);
        // Each request line gets a line back, or the caller would pair later answers with the
        // wrong requests.
        if (output.isEmpty())
            output = "\n";
        std::fwrite(output.constData(), 1, static_cast<size_t>(output.size()), stdout);
        // A piped stdout is buffered in blocks; without the flush the caller could wait for an
        // answer that still sits here.
        std::fflush(stdout);
    }
    return 0;
}

QString SessionToolCommand::usage(const QString& program) {
    return QStringLiteral("Usage: %1 --session-tool search|recent|read WORDS...\n"
                          "       %1 --session-tool-server\n")
        .arg(program);
}

int SessionToolCommand::run(const QStringList& arguments) {
    // The index's queues run event loops, which want a core application; nothing more. It is
    // kept to the end of the process: a queue no job waited for may enter its loop as late as
    // the exit, and without the application Qt would say so on our stderr.
    static int argc = 1;
    // Static, because QCoreApplication keeps using argc and argv for as long as it lives.
    static char name[] = "corvane-session-tool";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv); // never deleted
    // The index lives under the home folder; without HOME it would be looked for under "/", and
    // an empty answer would hide why.
    if (qEnvironmentVariableIsEmpty("HOME")) {
        std::fputs("Corvane needs a home folder: HOME is not set.\n", stderr);
        return failed;
    }
    // contains() compares whole words, so the server switch does not count as the plain one. With
    // both given the single request wins; with neither, answer() returns misused and the message
    // below explains the switches.
    if (!arguments.contains(QLatin1String(argument)) &&
        arguments.contains(QLatin1String(serverArgument)))
        return serve();
    QByteArray output;
    const int status = answer(arguments, output);
    if (!output.isEmpty()) {
        std::fwrite(output.constData(), 1, static_cast<size_t>(output.size()), stdout);
        std::fflush(stdout);
    }
    if (status == misused) {
        const qsizetype at = arguments.indexOf(QString::fromLatin1(argument));
        const QString wrong =
            at < 0 ? QStringLiteral("Give --session-tool with a command, or --session-tool-server.")
            : at + 1 >= arguments.size()
                ? QStringLiteral("--session-tool needs a command after it: search, recent or read.")
                : QStringLiteral("%1 is no session tool command: search, recent or read.")
                      .arg(arguments[at + 1]);
        const QString program =
            arguments.isEmpty() ? QString() : QFileInfo(arguments[0]).fileName();
        std::fprintf(stderr, "%s\n%s", wrong.toLocal8Bit().constData(),
                     usage(program.isEmpty() ? QStringLiteral("corvane-session-tool") : program)
                         .toLocal8Bit()
                         .constData());
    }
    return status;
}

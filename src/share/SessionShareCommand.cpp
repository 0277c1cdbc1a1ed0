/*
 * Answers one chat-sharing request from the command line and turns the outcome into output and an
 * exit status. run picks out the command and starts an event loop, in which serve awaits answer,
 * and answer hands the longer work to send and receive. A text means success, an empty optional
 * means misuse, and an exception becomes a sentence on standard error. The status lives in run's
 * frame, which stays until the process ends.
 */
#include "share/SessionShareCommand.h"

#include "deepsearch/SessionToolCommand.h"
#include "index/SessionIndex.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "sessions/AgentSession.h"
#include "share/SessionShare.h"
#include "share/SlackShare.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

std::string pretty(const Json& value) {
    Json::WriteOptions options;
    options.pretty = true;
    options.escapeSlash = false;
    return value.write(options);
}

// The index at its default place; none when there is none yet, since a tool never makes one.
std::unique_ptr<SessionIndex> index() {
    const QString path = SessionIndex::defaultPath();
    // Callers take null differently: send has no session to look up and reports misuse, while
    // receive goes on with no known folders.
    if (!QFileInfo::exists(path))
        return nullptr;
    return std::make_unique<SessionIndex>(path);
}

QCoro::Task<std::optional<std::string>> send(QStringList words) {
    if (words.size() < 2)
        co_return std::nullopt;
    // The words are a row id, a destination id and then the message, which may be empty. A word
    // that gives no row id, a missing index and an unknown session all end as misuse.
    const auto ref = SessionToolCommand::rowID(words[0]);
    const auto sessions = index();
    const auto session = ref && sessions ? sessions->session(*ref) : std::nullopt;
    if (!session)
        co_return std::nullopt;
    SlackShare& slack = SlackShare::shared();
    auto asking = slack.me();
    const SlackPerson sender = co_await asking;
    const auto [chat, transcript] =
        SessionShare::exportSession(*session, sender.name, QDir::homePath(),
                                    SessionSources::shellEnvironment(), Clock::system().now());
    const auto [packed, file] = SessionShare::packToFit(chat, transcript);
    const QString id = words[1];
    // The first letter alone decides: "C012" or "G012" is a channel, "U012" a person. No lookup is
    // made here, so the id also fills the name.
    const bool channel = id.startsWith(QLatin1Char('C')) || id.startsWith(QLatin1Char('G'));
    const SlackPerson to{id, id, std::nullopt,
                         channel ? SlackPerson::Kind::channel : SlackPerson::Kind::person};
    auto sending =
        slack.send(file, packed, to, words.mid(2).join(QLatin1Char(' ')), [](const QString&) {});
    const QUrl link = co_await sending;
    co_return pretty(Json::object({{"sent", Json(session->title)},
                                   {"bytes", Json(static_cast<long long>(file.size()))},
                                   {"imagesLeftOut", packed.imagesLeftOut.value_or(false)},
                                   {"link", Json(link.toString(QUrl::FullyEncoded))}}));
}

QCoro::Task<std::optional<std::string>> receive(QStringList words) {
    if (words.isEmpty())
        co_return std::nullopt;
    const QDateTime now = Clock::system().now();
    auto downloading = SlackShare::shared().download(SharedChatOffer{words[0], {}, {}, {}, now});
    const QByteArray bytes = co_await downloading;
    const auto [chat, transcript] = SessionShare::unpack(bytes);
    const QString home = QDir::homePath();
    const auto environment = SessionSources::shellEnvironment();
    QString folder;
    // A folder given as the second word is taken as it stands. Otherwise an existing one is looked
    // for, with ownFolder's new name as the fallback. value_or computes that name in both cases,
    // but nothing is created until install makes the folder.
    if (words.size() >= 2) {
        folder = words[1];
    } else {
        const auto sessions = index();
        const QStringList known = sessions ? sessions->folders() : QStringList();
        folder = SessionShare::folder(chat, home, known)
                     .value_or(SessionShare::ownFolder(chat, home, environment, now));
    }
    const IndexedSession session =
        SessionShare::install(chat, transcript, folder, home, environment, now);
    SessionShare::nameInCodex(session, environment);
    Json answer = Json::object({{"title", Json(session.title)},
                                {"session", Json(session.sessionID)},
                                {"folder", Json(folder)}});
    if (session.canResume())
        answer["continue"] = Json(session.resumeCommand(false));
    co_return pretty(answer);
}

// Answers one command, writes what it gives and ends the event loop with the exit status.
QCoro::Task<void> serve(QString command, QStringList words, int* status) {
    std::optional<QString> failure;
    try {
        auto answering = SessionShareCommand::answer(command, words);
        const std::optional<std::string> text = co_await answering;
        if (text) {
            std::fputs((*text + "\n").c_str(), stdout);
            std::fflush(stdout);
            *status = 0;
        } else {
            *status = SessionShareCommand::misused;
        }
    } catch (...) {
        // The exception has to be explained inside the handler, since current_exception is null
        // once the handler is left. The sentence is printed after the try.
        failure = SlackShare::explain(std::current_exception());
    }
    if (failure) {
        std::fputs((*failure + "\n").toUtf8().constData(), stderr);
        std::fflush(stderr);
        *status = 1;
    }
    // Ends the exec call in run. Without it the process would go on waiting, so failures have to
    // reach this line too.
    QCoreApplication::exit(*status);
}

} // namespace

QCoro::Task<std::optional<std::string>> SessionShareCommand::answer(QString command,
                                                                    QStringList words) {
    if (command == QLatin1String("people")) {
        auto finding = SlackShare::shared().people(words.join(QLatin1Char(' ')));
        Json list = Json::array();
        const std::vector<SlackPerson> people = co_await finding;
        // A person without an email gets "", so every entry has the same four keys.
        for (const SlackPerson& person : people)
            list.push(Json::object({{"id", Json(person.id)},
                                    {"name", Json(person.name)},
                                    {"email", Json(person.email.value_or(QString()))},
                                    {"kind", person.isChannel() ? "channel" : "person"}}));
        co_return pretty(list);
    }
    if (command == QLatin1String("send")) {
        auto sending = send(words);
        co_return co_await sending;
    }
    if (command == QLatin1String("inbox")) {
        auto reading = SlackShare::shared().inbox();
        Json list = Json::array();
        const std::vector<SharedChatOffer> offers = co_await reading;
        for (const SharedChatOffer& offer : offers)
            list.push(Json::object({{"file", Json(offer.fileID)},
                                    {"title", Json(offer.title)},
                                    {"agent", Json(AgentSession::displayName(offer.harness))},
                                    {"from", Json(offer.sender)},
                                    {"sent", Json(offer.sent.toUTC().toString(Qt::ISODate))}}));
        co_return pretty(list);
    }
    if (command == QLatin1String("receive")) {
        auto receiving = receive(words);
        co_return co_await receiving;
    }
    co_return std::nullopt;
}

void SessionShareCommand::run(const QStringList& arguments) {
    const qsizetype at = arguments.indexOf(QString::fromLatin1(argument));
    // With "--share-tool send 12 C012 hi" the command is "send" and the words are "12", "C012" and
    // "hi". The option with nothing after it is misuse and ends before an application is made.
    if (at < 0 || at + 1 >= arguments.size())
        ::_exit(misused);
    std::unique_ptr<QCoreApplication> application;
    // QCoreApplication keeps references to argc and argv, so they are static and outlast it.
    static int argc = 1;
    static char name[] = "corvane-share-tool";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    int status = 1;
    // serve starts from inside the loop, because exit does nothing before exec runs. Command and
    // words are passed by value, so the coroutine has its own copies after this lambda returns;
    // the reference to status holds because run waits in exec.
    QTimer::singleShot(0, [command = arguments[at + 1], words = arguments.mid(at + 2), &status] {
        serve(command, words, &status);
    });
    QCoreApplication::exec();
    // _exit skips the flushing of stdio buffers that a normal exit does, so both streams are
    // flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    // The answer is out: the bridge (and any child) ends with its group as at the app's quit,
    // since one that does not read its input would outlive us; the index's queues may still be
    // busy, and nothing waits for them.
    ChildProcess::endAll();
    ::_exit(status);
}

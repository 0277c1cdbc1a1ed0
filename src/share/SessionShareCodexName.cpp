/*
 * Sends one rename request to a Codex app server started for that purpose, then stops it as soon
 * as the reply arrives. The request is built first, the process is described with callbacks that
 * watch its output and time, and the messages are written before run() carries the exchange
 * through. Nothing is reported back to the caller.
 */
#include "share/SessionShareCodexName.h"

#include "cli/CLILocator.h"
#include "platform/ChildProcess.h"
#include "platform/Clock.h"
#include "platform/Json.h"

#include <QDir>

namespace SessionShare {

namespace {

// Matches on the id alone, so an error reply to the rename ends the wait just as a success does.
// The reply to initialize has id 0 and is passed over, as are notifications and lines that aren't
// JSON.
bool answersRequest(const QByteArray& line) {
    try {
        const Json value =
            Json::parse(std::string_view(line.constData(), static_cast<size_t>(line.size())));
        const Json* id = value.find("id");
        return value.isObject() && id && id->isInteger() && id->toInteger() == 1;
    } catch (const JsonError&) {
        return false;
    }
}

} // namespace

void nameInCodex(const IndexedSession& session, const Environment& environment) {
    if (session.harness != QLatin1String("codex") || session.title.isEmpty())
        return;
    QByteArray request;
    try {
        Json::WriteOptions options;
        options.escapeSlash = false;
        request = QByteArray::fromStdString(
            Json::object({{"id", 1},
                          {"method", "thread/name/set"},
                          {"params", Json::object({{"threadId", Json(session.sessionID)},
                                                   {"name", Json(session.title)}})}})
                .write(options));
    } catch (const JsonError&) {
        return;
    }
    // Codex is found the way the user's own shell finds it.
    ChildProcess::Spec spec;
    spec.program = CLILocator::loginShell(environment);
    // The interactive login shell reads the user's startup files, and exec then replaces it with
    // Codex, so the child being cancelled is the server itself and not a shell around it.
    spec.arguments = {QStringLiteral("-lic"), QStringLiteral("exec codex app-server")};
    const auto home = environment.find(QStringLiteral("HOME"));
    spec.workingDirectory = home != environment.end() ? home->second : QDir::homePath();
    spec.environment = environment;
    spec.input = ChildProcess::Input::Pipe;
    spec.discardStderr = true;
    spec.keepOutput = false;
    // A cold start (the login shell, Node, then the app server) alone can take more than the
    // 5 s on a busy machine, so those count from the server's first line; the start has its own
    // bound.
    spec.timeout = std::chrono::seconds(30);
    spec.pipeGrace = std::chrono::milliseconds(200);
    const Clock& clock = Clock::system();
    std::optional<std::chrono::steady_clock::time_point> up;
    // While up is empty the five-second limit doesn't apply and only the 30 s timeout bounds the
    // start.
    spec.onWatch = [&clock, &up] {
        return !up || clock.monotonic() - *up < std::chrono::seconds(5);
    };
    // The callbacks hold references to up and running, so both are declared before child and
    // outlive it. The pointer starts null because the callback has to exist before the child it
    // cancels.
    ChildProcess* running = nullptr;
    spec.onStdoutLine = [&running, &clock, &up](const QByteArray& line) {
        if (!up)
            up = clock.monotonic();
        if (running && answersRequest(line))
            running->cancel();
    };
    ChildProcess child(std::move(spec));
    running = &child;
    child.write(
        R"({"id":0,"method":"initialize","params":{"clientInfo":{"name":"pelm-corvane","title":"Pelm Corvane","version":"1"}}})"
        "\n"
        R"({"method":"initialized"})"
        "\n" +
        request + "\n");
    child.run();
}

} // namespace SessionShare

/*
 * Starts the program under test with a fixed set of flags and gathers its status and output, and
 * finds values in its JSON replies by path. runPelm and startPelm share makeProcess, so both give
 * the child the same environment and an empty input; runPelm waits for the end, startPelm does
 * not.
 */
#include "PelmRun.h"

#include "support/TestEnvironment.h"

#include <QProcessEnvironment>

namespace {

// Global flags come before the words: {"keys", "list"} becomes --no-input --quiet --output json
// corvane keys list.
QStringList arguments(const QStringList& words, bool interactive) {
    QStringList arguments;
    if (!interactive)
        arguments << QStringLiteral("--no-input");
    arguments << QStringLiteral("--quiet") << QStringLiteral("--output") << QStringLiteral("json")
              << QStringLiteral("corvane") << words;
    return arguments;
}

QProcess* makeProcess(const QStringList& words, const std::map<QString, QString>& extra,
                      bool interactive) {
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Inserted after the inherited variables, so an extra value replaces one of the same name.
    for (const auto& [name, value] : extra)
        environment.insert(name, value);
    process->setProcessEnvironment(environment);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProgram(TestEnvironment::pelm());
    process->setArguments(arguments(words, interactive));
    return process;
}

} // namespace

// Output that is not JSON, or has no such string, gives an empty message instead of an exception.
std::string PelmResult::message() const {
    try {
        const Json document = json();
        const Json* message = at(document, "error.message");
        return message && message->isString() ? message->toString() : std::string();
    } catch (const JsonError&) {
        return std::string();
    }
}

PelmResult runPelm(const QStringList& words, const std::map<QString, QString>& extra,
                   bool interactive) {
    std::unique_ptr<QProcess> process(makeProcess(words, extra, interactive));
    process->start();
    PelmResult result;
    // Also false when the program could not be started. The result then goes back with its default
    // values.
    if (!process->waitForFinished(60000)) {
        process->kill();
        process->waitForFinished();
        return result;
    }
    // A crash has no meaningful exit code, so it is reported as -1.
    result.status = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.out = process->readAllStandardOutput();
    result.err = process->readAllStandardError();
    return result;
}

// The caller owns the returned process and must wait for it and delete it.
QProcess* startPelm(const QStringList& words, const std::map<QString, QString>& extra) {
    QProcess* process = makeProcess(words, extra, false);
    process->start();
    return process;
}

QString standinFolder() {
    return qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/pelm-standin");
}

// "data[0].id" steps through key, index and key. An absent key or an index past the end gives
// null; an empty path gives the document itself.
const Json* at(const Json& document, const std::string& path) {
    const Json* current = &document;
    std::size_t position = 0;
    while (current && position < path.size()) {
        if (path[position] == '.') {
            ++position;
            continue;
        }
        if (path[position] == '[') {
            const auto close = path.find(']', position);
            const std::size_t index = std::stoul(path.substr(position + 1, close - position - 1));
            if (!current->isArray() || index >= current->size())
                return nullptr;
            current = &current->toArray()[index];
            position = close + 1;
            continue;
        }
        const auto end = path.find_first_of(".[", position);
        const std::string key = path.substr(position, end - position);
        current = current->find(key);
        position = end == std::string::npos ? path.size() : end;
    }
    return current;
}

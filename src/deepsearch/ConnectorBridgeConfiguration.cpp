/*
 * Searches the agent configuration files under a home folder for a server entry that starts the
 * connectors bridge, and returns that entry as JSON text. Control runs from find, which sets the
 * order of the files, through inFile, which parses one of them, to qualifying, which tests one
 * entry. "Nothing here" is an empty optional at each level, so a missing or malformed file passes
 * the search on to the next one.
 */
#include "deepsearch/ConnectorBridgeConfiguration.h"

#include "cli/CLILocator.h"
#include "platform/Json.h"

#include <QFile>

namespace ConnectorBridgeConfiguration {

namespace {

std::optional<Json> qualifying(const Json& entry) {
    const Json* command = entry.find("command");
    const Json* args = entry.find("args");
    if (!entry.isObject() || !command || !command->isString() || !args || !args->isArray())
        return std::nullopt;
    const auto& list = args->toArray();
    for (const Json& arg : list)
        if (!arg.isString())
            return std::nullopt;
    static const char* const head[] = {"corvane", "connectors", "bridge"};
    // The length is tested first because the loop below reads list[0] to list[2]. Arguments after
    // the third are allowed and kept.
    if (list.size() < 3)
        return std::nullopt;
    for (std::size_t i = 0; i < 3; ++i)
        if (list[i].toString() != head[i])
            return std::nullopt;
    if (!CLILocator::isExecutable(command->toQString()))
        return std::nullopt;
    // Built afresh from the two tested members, so anything else in the entry, such as an "env"
    // member, is left out of the text.
    return Json::object({{"command", *command}, {"args", *args}});
}

std::optional<Json> inFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    try {
        const Json document =
            Json::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        const Json* servers = document.find("mcpServers");
        if (!servers || !servers->isObject())
            return std::nullopt;
        for (const auto& [name, entry] : servers->toObject())
            if (auto found = qualifying(entry))
                return found;
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> find(const QString& home) {
    for (const QString& path : {home + "/.pi/agent/mcp.json", home + "/.claude.json"}) {
        if (auto found = inFile(path)) {
            try {
                return QString::fromStdString(found->write());
            } catch (const JsonError&) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

} // namespace ConnectorBridgeConfiguration

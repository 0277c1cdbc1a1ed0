#include "Commands.h"
#include "SlackWorkspace.h"

#include <QByteArray>
#include <cstdio>
#include <iostream>

// `connectors bridge`: the connectors bridge the agents' MCP settings name. It speaks the Model
// Context Protocol on standard input and output, one JSON-RPC message per line, and serves one
// tool, "slack", whose arguments name a Slack tool and its own arguments. Its answers are the
// tool's JSON object between "pelm-connector-output" lines, a refusal code when the account has
// no Slack connection, and a Base64 resource for a file.
namespace Commands {

namespace {

void answer(const Json& message) {
    Json::WriteOptions compact;
    compact.escapeSlash = false;
    const std::string line = message.write(compact) + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

Json result(const Json& id, const Json& value) {
    return Json::object({{"jsonrpc", "2.0"}, {"id", id}, {"result", value}});
}

Json failure(const Json& id, int code, const std::string& message) {
    return Json::object({{"jsonrpc", "2.0"},
                         {"id", id},
                         {"error", Json::object({{"code", code}, {"message", message}})}});
}

Json textItem(const std::string& tool, const Json& object) {
    Json::WriteOptions compact;
    compact.escapeSlash = false;
    return Json::object(
        {{"type", "text"},
         {"text", "<pelm-connector-output connector=\"slack\" tool=\"" + tool + "\">\n" +
                      object.write(compact) + "\n</pelm-connector-output>"}});
}

// Why the account cannot use Slack now, as a connector refusal code; empty when it can.
std::string refusal(const Run& run, const Json& state) {
    if (auto forced = run.scenario.text("slack_refusal"))
        return *forced;
    if (!signedIn(state))
        return "CONNECTOR_NO_CREDENTIAL";
    for (const Json& connector : state.find("connectors")->toArray())
        if (text(connector, "key") == "slack")
            return boolean(connector, "connected") ? "" : "CONNECTOR_NO_CREDENTIAL";
    return "CONNECTOR_NO_CREDENTIAL";
}

Json slackTool(Run& run, SlackWorkspace& workspace, const Json& id, const Json& call) {
    const Json* tool = call.find("tool");
    if (!tool || !tool->isString())
        return failure(id, -32602, "unknown tool: slack needs a \"tool\"");
    const std::string name = tool->toString();
    const Json* given = call.find("arguments");
    const Json arguments = given && given->isObject() ? *given : Json::object();
    if (const std::string code = refusal(run, run.store.read()); !code.empty())
        return result(
            id,
            Json::object(
                {{"content",
                  Json::array({textItem(name, Json::object({{"slack_connector_error",
                                                             Json::object({{"code", code}})}}))})},
                 {"isError", true}}));
    std::string file;
    const Json reply = workspace.call(name, arguments, &file);
    if (reply.isNull())
        return failure(id, -32602, "unknown tool: slack." + name);
    Json content = Json::array({textItem(name, reply)});
    if (!file.empty()) {
        const QByteArray base64 = QByteArray::fromStdString(file).toBase64();
        content.push(Json::object(
            {{"type", "resource"},
             {"resource", Json::object({{"uri", "slack://file/" + text(arguments, "file_id")},
                                        {"mimeType", "application/octet-stream"},
                                        {"blob", base64.toStdString()}})}}));
    }
    Json value = Json::object({{"content", content}});
    if (reply.find("error"))
        value["isError"] = true;
    return result(id, value);
}

} // namespace

int bridge(Run& run, const std::vector<std::string>&) {
    const Json account = run.store.read();
    const Json* user = account.find("user");
    SlackWorkspace workspace(run.store.folder(), user ? text(*user, "email") : "", run.scenario);
    for (std::string line; std::getline(std::cin, line);) {
        Json message;
        try {
            message = Json::parse(line);
        } catch (const JsonError&) {
            continue;
        }
        const Json* method = message.find("method");
        const Json* id = message.find("id");
        if (!message.isObject() || !method || !method->isString() || !id)
            continue; // notifications need no answer
        const std::string name = method->toString();
        try {
            if (name == "initialize") {
                const Json* params = message.find("params");
                const Json* version = params ? params->find("protocolVersion") : nullptr;
                answer(result(
                    *id, Json::object({{"protocolVersion", version ? *version : Json("2025-03-26")},
                                       {"capabilities", Json::object({{"tools", Json::object()}})},
                                       {"serverInfo", Json::object({{"name", "pelm-connectors"},
                                                                    {"version", "1"}})}})));
            } else if (name == "ping") {
                answer(result(*id, Json::object()));
            } else if (name == "tools/list") {
                answer(result(
                    *id,
                    Json::object(
                        {{"tools",
                          Json::array({Json::object(
                              {{"name", "slack"},
                               {"description", "Slack tools of the connected workspace"},
                               {"inputSchema",
                                Json::object(
                                    {{"type", "object"},
                                     {"properties",
                                      Json::object(
                                          {{"tool", Json::object({{"type", "string"}})},
                                           {"arguments", Json::object({{"type", "object"}})}})},
                                     {"required", Json::array({"tool"})}})}})})}})));
            } else if (name == "tools/call") {
                const Json* params = message.find("params");
                const Json* service = params ? params->find("name") : nullptr;
                const Json* call = params ? params->find("arguments") : nullptr;
                if (!service || !service->isString() || service->toString() != "slack")
                    answer(failure(*id, -32602,
                                   "unknown tool: " + (service && service->isString()
                                                           ? service->toString()
                                                           : std::string("(none)"))));
                else
                    answer(slackTool(run, workspace, *id, call ? *call : Json::object()));
            } else {
                answer(failure(*id, -32601, "Method not found"));
            }
        } catch (const std::exception& error) {
            answer(failure(*id, -32603, error.what()));
        }
    }
    return 0;
}

} // namespace Commands

// A connectors bridge whose answers follow a script, for the client's framing tests. Started as
// `scripted-bridge corvane connectors bridge <script.json> <log>`; every line it reads is logged
// as "in <line>", every start as "launch".
//
// The script: {"handshake": "normal" | "never" | "twice", "tools": {"<tool>": action}} where an
// action may hold "answer" (the result object; default: an echo of the call), "rpcError" (the
// JSON-RPC error object instead), "silent" (never answers), "defer" (held back until an action with
// "flush" answers, then written in the same write), "split" (the line leaves in two writes, its
// line feed in the second), "noise" (lines that are no answers come first), "ping" (the bridge
// sends its own ping request with id 1 first), "exitOnLaunch" (exits at once on that launch),
// "blobBytes" (a file of that many zero bytes as the answer's resource, the id after it, as a
// real bridge orders it) and "delayMs".
#include "platform/Json.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::string logPath;

void log(const std::string& text) {
    std::ofstream(logPath, std::ios::app) << text << "\n";
}

void send(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

int launchNumber() {
    std::ifstream in(logPath);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line == "launch";
    return count;
}

std::string answerLine(const Json& id, const Json& action, const Json& call, int launch) {
    Json line = Json::object({{"jsonrpc", "2.0"}, {"id", id}});
    if (const Json* error = action.find("rpcError")) {
        line["error"] = *error;
    } else if (const Json* answer = action.find("answer")) {
        line["result"] = *answer;
    } else {
        Json echo = Json::object({{"call", call}, {"launch", launch}});
        line["result"] = Json::object(
            {{"content",
              Json::array({Json::object({{"type", "text"},
                                         {"text", "<pelm-connector-output>\n" + echo.write() +
                                                      "\n</pelm-connector-output>"}})})}});
    }
    Json::WriteOptions compact;
    compact.escapeSlash = false;
    return line.write(compact) + "\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6)
        return 64;
    logPath = argv[5];
    std::string text;
    {
        std::ifstream in(argv[4]);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const Json script = Json::parse(text);
    const int launch = launchNumber() + 1;
    log("launch");
    const Json* handshake = script.find("handshake");
    const std::string greeting = handshake && handshake->isString() ? handshake->toString() : "";
    const Json* tools = script.find("tools");
    std::vector<std::string> deferred;
    std::map<std::string, std::size_t> calls;
    for (std::string line; std::getline(std::cin, line);) {
        log("in " + line);
        Json message;
        try {
            message = Json::parse(line);
        } catch (const JsonError&) {
            continue;
        }
        const Json* method = message.find("method");
        const Json* id = message.find("id");
        if (!method || !method->isString() || !id)
            continue;
        if (method->toString() == "initialize") {
            if (greeting == "never")
                continue;
            const std::string hello = R"({"jsonrpc":"2.0","id":0,"result":{"protocolVersion":)"
                                      R"("2025-03-26","capabilities":{"tools":{}}}})"
                                      "\n";
            send(hello);
            if (greeting == "twice")
                send(hello);
            continue;
        }
        const Json* params = message.find("params");
        const Json* arguments = params ? params->find("arguments") : nullptr;
        const Json* tool = arguments ? arguments->find("tool") : nullptr;
        const Json* found =
            tools && tool && tool->isString() ? tools->find(tool->toString()) : nullptr;
        Json action = found ? *found : Json::object();
        std::string counter = tool ? tool->toString() : std::string();
        // "cases" picks the first action whose "when" members the call's arguments all hold.
        if (const Json* cases = action.find("cases"); cases && cases->isArray()) {
            const Json* given = arguments ? arguments->find("arguments") : nullptr;
            Json picked = Json::object();
            for (std::size_t i = 0; i < cases->size(); ++i) {
                const Json& candidate = cases->toArray()[i];
                bool holds = true;
                for (const auto& [key, value] : candidate.find("when")->toObject())
                    holds = holds && given && given->find(key) && *given->find(key) == value;
                if (holds) {
                    picked = candidate;
                    counter += "#" + std::to_string(i);
                    break;
                }
            }
            action = picked;
        }
        // "answers" holds one action per call, the last repeating.
        if (const Json* sequence = action.find("answers");
            sequence && sequence->isArray() && sequence->size() > 0) {
            const std::size_t n = calls[counter]++;
            action = sequence->toArray()[std::min(n, sequence->size() - 1)];
        }
        if (const Json* exitOn = action.find("exitOnLaunch");
            exitOn && exitOn->toInteger() == launch)
            return 3;
        if (const Json* delay = action.find("delayMs"))
            std::this_thread::sleep_for(std::chrono::milliseconds(delay->toInteger()));
        if (action.find("silent"))
            continue;
        if (action.find("ping"))
            send(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
                 "\n");
        if (action.find("noise"))
            send("bridge log: starting the call\n"
                 R"({"jsonrpc":"2.0","method":"notifications/message","params":{}})"
                 "\n"
                 R"({"jsonrpc":"2.0","id":999,"result":{}})"
                 "\n[1,2]\n\n");
        if (const Json* bytes = action.find("blobBytes")) {
            const std::size_t size = (static_cast<std::size_t>(bytes->toInteger()) + 2) / 3 * 4;
            send(
                R"({"jsonrpc":"2.0","result":{"content":[{"type":"resource","resource":{"blob":")" +
                std::string(size, 'A') + R"("}}]},"id":)" + id->write() + "}\n");
            continue;
        }
        const std::string answer = answerLine(*id, action, arguments ? *arguments : Json(), launch);
        if (action.find("defer")) {
            deferred.push_back(answer);
            continue;
        }
        if (action.find("split")) {
            const std::size_t half = answer.size() / 2;
            send(answer.substr(0, half));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            send(answer.substr(half));
        } else {
            std::string all = answer;
            if (action.find("flush")) {
                for (const std::string& earlier : deferred)
                    all += earlier;
                deferred.clear();
            }
            send(all);
        }
    }
    log("eof");
    return 0;
}

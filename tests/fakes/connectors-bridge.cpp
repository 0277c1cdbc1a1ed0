// A connectors bridge for the Deep Search engine's connector tools: it answers "initialize" and
// every "tools/call" (with "Looked up <name>" as the tool's text) and appends each request line to
// $CONNECTORS_BRIDGE_FAKE_LOG.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string number(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":");
    if (at == std::string::npos)
        return {};
    std::size_t start = at + key.size() + 3, end = start;
    while (end < line.size() && (std::isdigit(static_cast<unsigned char>(line[end])) != 0))
        ++end;
    return line.substr(start, end - start);
}

std::string text(const std::string& line, const std::string& key) {
    const std::size_t at = line.find("\"" + key + "\":\"");
    if (at == std::string::npos)
        return {};
    const std::size_t start = at + key.size() + 4;
    return line.substr(start, line.find('"', start) - start);
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (const char* log = std::getenv("CONNECTORS_BRIDGE_FAKE_LOG"))
            std::ofstream(log, std::ios::app) << line << '\n';
        const std::string id = number(line, "id");
        if (id.empty())
            continue;
        std::string result = "{\"content\":[]}";
        if (line.find("\"tools/call\"") != std::string::npos)
            result = "{\"content\":[{\"type\":\"text\",\"text\":\"Looked up " + text(line, "name") +
                     "\"}]}";
        std::cout << "{\"jsonrpc\":\"2.0\",\"id\":" << id << ",\"result\":" << result << "}"
                  << std::endl;
    }
    return 0;
}

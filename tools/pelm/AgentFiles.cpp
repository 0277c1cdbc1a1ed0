#include "AgentFiles.h"

#include "StateStore.h"

#include <QDateTime>
#include <cstdlib>
#include <unistd.h>

namespace AgentFiles {
namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string expanded(const std::string& path) {
    if (path == "~" || path.rfind("~/", 0) == 0)
        return env("HOME") + path.substr(1);
    return path;
}

std::string folder(const char* variable, const std::string& suffix) {
    std::string value = env(variable);
    if (!value.empty())
        return expanded(value);
    return env("HOME") + suffix;
}

std::string jsonText(const Json& value) {
    Json::WriteOptions options;
    options.pretty = true;
    options.escapeSlash = false;
    return value.write(options) + "\n";
}

std::string str(const Json& row, const char* key) {
    const Json* value = row.find(key);
    return value && value->isString() ? value->toString() : std::string();
}

// Set when a write or removal changed what an agent would load.
bool changed = false;

// Writes only content that differs, so an unchanged file keeps its modification time.
void store(const std::string& path, const std::string& bytes) {
    std::string existing;
    if (readFile(path, existing) && existing == bytes)
        return;
    writeFileAtomically(path, bytes);
    changed = true;
}

void writeOrRemove(const std::string& path, bool keep, const std::string& bytes) {
    if (keep)
        store(path, bytes);
    else if (::unlink(path.c_str()) == 0)
        changed = true;
}

// Replaces the marked block of a text file (or removes it), keeping the user's own lines.
void rewriteBlock(const std::string& path, bool keep, const std::string& block) {
    static const std::string begin = "# >>> pelm corvane >>>\n";
    static const std::string end = "# <<< pelm corvane <<<\n";
    std::string text;
    bool existed = readFile(path, text);
    auto first = text.find(begin);
    auto last = first == std::string::npos ? std::string::npos : text.find(end, first);
    if (first != std::string::npos && last != std::string::npos)
        text.erase(first, last + end.size() - first);
    if (keep)
        text += begin + block + end;
    if (existed || keep)
        store(path, text);
}

// Sets or removes one entry of an object member of a JSON file ("provider"."pelm-corvane"),
// keeping the rest of the user's file. A file that is not a JSON object is left alone.
void mergeMember(const std::string& path, const std::string& member, const std::string& name,
                 const Json* value) {
    std::string bytes;
    Json config = Json::object();
    if (readFile(path, bytes)) {
        try {
            config = Json::parse(bytes);
        } catch (const JsonError&) {
            return;
        }
        if (!config.isObject())
            return;
    } else if (!value) {
        return;
    }
    const Json* existing = config.find(member);
    Json kept = Json::object();
    if (existing && existing->isObject())
        for (const auto& [key, item] : existing->toObject())
            if (key != name)
                kept[key] = item;
    if (value)
        kept[name] = *value;
    config[member] = kept;
    store(path, jsonText(config));
}

} // namespace

std::string signalFolder() {
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty())
        config = env("HOME") + "/.config";
    return config + "/pelm/restart-required";
}

void signalRestart(const std::string& harness) {
    const double now = static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    Json signal = Json::object({{"version", 1}, {"restart_required_at", now}});
    writeFileAtomically(signalFolder() + "/" + harness + ".json", signal.write() + "\n");
}

bool rewrite(const Json& harness, const std::string& maskedKey, const std::string& endpoint) {
    changed = false;
    const std::string id = str(harness, "harness");
    const Json* connectedValue = harness.find("connected");
    const bool connected = connectedValue && connectedValue->isBool() && connectedValue->toBool();
    const std::string model = str(harness, "model");
    const std::string keyId = str(harness, "key_id");
    Json settings = Json::object(
        {{"endpoint", endpoint}, {"api_key", maskedKey}, {"key_id", keyId}, {"model", model}});

    if (id == "claude-code") {
        const std::string dir = folder("CLAUDE_CONFIG_DIR", "/.claude");
        writeOrRemove(dir + "/pelm-corvane-statusline", connected,
                      "#!/bin/sh\n# Corvane status line, written by pelm.\n"
                      "# endpoint " +
                          endpoint + "\n# key " + maskedKey + "\n# model " + model +
                          "\nprintf 'Corvane %s' '" + model + "'\n");
    } else if (id == "codex") {
        const std::string dir = folder("CODEX_HOME", "/.codex");
        writeOrRemove(dir + "/pelm-corvane-key", connected, keyId + " " + maskedKey + "\n");
        writeOrRemove(dir + "/pelm-corvane-models.json", connected, jsonText(settings));
    } else if (id == "opencode") {
        const std::string path = folder("XDG_CONFIG_HOME", "/.config") + "/opencode/opencode.json";
        Json provider =
            Json::object({{"name", "Corvane"},
                          {"options", Json::object({{"baseURL", endpoint}, {"apiKey", maskedKey}})},
                          {"model", model}});
        mergeMember(path, "provider", "pelm-corvane", connected ? &provider : nullptr);
    } else if (id == "pi") {
        const std::string dir = folder("PI_CODING_AGENT_DIR", "/.pi/agent");
        writeOrRemove(dir + "/pelm-corvane-config.json", connected, jsonText(settings));
    } else if (id == "hermes") {
        const std::string dir = folder("HERMES_HOME", "/.hermes");
        rewriteBlock(dir + "/config.yaml", connected,
                     "model:\n  provider: corvane\n  default: " + model +
                         "\n  base_url: " + endpoint + "\n  api_key_ref: " + keyId + "\n");
    }
    return changed;
}

bool connectors(const std::string& harness, bool enabled, const std::string& program) {
    changed = false;
    const Json args = Json::array({"corvane", "connectors", "bridge"});
    if (harness == "claude-code") {
        const std::string dir = env("CLAUDE_CONFIG_DIR");
        const std::string path = (dir.empty() ? env("HOME") : expanded(dir)) + "/.claude.json";
        Json server = Json::object({{"type", "stdio"}, {"command", program}, {"args", args}});
        mergeMember(path, "mcpServers", "corvane-connectors", enabled ? &server : nullptr);
    } else if (harness == "pi") {
        const std::string path = folder("PI_CODING_AGENT_DIR", "/.pi/agent") + "/mcp.json";
        Json server = Json::object({{"command", program}, {"args", args}});
        mergeMember(path, "mcpServers", "corvane-connectors", enabled ? &server : nullptr);
    } else if (harness == "opencode") {
        const std::string path = folder("XDG_CONFIG_HOME", "/.config") + "/opencode/opencode.json";
        Json server =
            Json::object({{"type", "local"},
                          {"command", Json::array({program, "corvane", "connectors", "bridge"})}});
        mergeMember(path, "mcp", "corvane-connectors", enabled ? &server : nullptr);
    } else if (harness == "codex") {
        std::string quoted;
        for (char c : program) {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        rewriteBlock(folder("CODEX_HOME", "/.codex") + "/config.toml", enabled,
                     "[mcp_servers.corvane-connectors]\ncommand = \"" + quoted +
                         "\"\nargs = [\"corvane\", \"connectors\", \"bridge\"]\n");
    }
    return changed;
}

std::string desktopFolder() {
    const std::string value = env("PELM_CLAUDE_DESKTOP_APP_SUPPORT");
    if (value.empty() || value == "/dev/null")
        return std::string();
    return expanded(value);
}

bool desktop(bool connected, const std::string& endpoint) {
    changed = false;
    const std::string folder = desktopFolder();
    if (folder.empty())
        return false;
    const std::string profile = "pelm-corvane";
    const std::string library = folder + "/Claude-3p/configLibrary";
    const std::string state = folder + "/Claude/pelm-corvane-cowork-state.json";
    std::string base = endpoint;
    if (base.size() > 3 && base.compare(base.size() - 3, 3, "/v1") == 0)
        base.erase(base.size() - 3);
    if (!connected) {
        writeOrRemove(state, false, std::string());
        writeOrRemove(library + "/" + profile + ".json", false, std::string());
        return changed;
    }
    std::string bytes;
    Json config = Json::object();
    if (readFile(folder + "/Claude-3p/claude_desktop_config.json", bytes)) {
        try {
            config = Json::parse(bytes);
        } catch (const JsonError&) {
            return changed; // not ours to repair
        }
        if (!config.isObject())
            return changed;
    }
    config["deploymentMode"] = "3p";
    store(folder + "/Claude-3p/claude_desktop_config.json", jsonText(config));
    store(state, jsonText(Json::object({{"profile_id", profile}, {"gateway_base_url", base}})));
    // The key stays with the gateway: the profile names the address only.
    store(library + "/" + profile + ".json",
          jsonText(Json::object({{"inferenceGatewayBaseUrl", base}})));
    Json meta = Json::object();
    if (readFile(library + "/_meta.json", bytes)) {
        try {
            meta = Json::parse(bytes);
        } catch (const JsonError&) {
            meta = Json::object();
        }
        if (!meta.isObject())
            meta = Json::object();
    }
    Json entries = Json::array();
    if (const Json* existing = meta.find("entries"); existing && existing->isArray())
        for (const auto& entry : existing->toArray())
            if (!(entry.isObject() && str(entry, "id") == profile))
                entries.push(entry);
    entries.push(Json::object({{"id", profile}, {"name", "Corvane"}}));
    meta["appliedId"] = profile;
    meta["entries"] = entries;
    store(library + "/_meta.json", jsonText(meta));
    return changed;
}

} // namespace AgentFiles

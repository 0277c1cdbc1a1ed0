/*
 * Serves the connector commands: what is supported, the state per harness, the catalog, and
 * connecting single connectors. Two kinds of state are kept apart: "connector_harnesses" says
 * whether an agent uses connectors, and "connectors" holds the services themselves. Changes are
 * checked and made inside a store update, and the reply is printed afterwards. Enabling or
 * disabling also updates the agent's files, while connecting a service touches only the state.
 */
#include "Args.h"
#include "Commands.h"

#include <QUrl>

namespace Commands {
namespace {

// The order decides: being signed out wins over the scenario's forced value, and that wins over
// the stored one. A missing stored value gives an empty string, which the enable check treats as
// not authorized.
std::string authorization(const Run& run, const Json& state) {
    if (!signedIn(state))
        return "signed_out";
    if (auto forced = run.scenario.text("connectors_authorization"))
        return *forced;
    return text(state, "connectors_authorization");
}

int contractVersion(const Run& run) {
    return static_cast<int>(run.scenario.number("connector_contract_version", 1));
}

Json* findConnector(Json& state, const std::string& key) {
    for (auto& connector : state["connectors"].toArray())
        if (text(connector, "key") == key)
            return &connector;
    return nullptr;
}

} // namespace

int connectors(Run& run, const std::vector<std::string>& words) {
    const auto [name, rest] = subcommand(words);
    // Reads no state, so the answer is the same whether or not anyone is signed in.
    if (name == "capabilities") {
        Args args(rest, {}, {});
        print(Json::object(
            {{"contract_version", contractVersion(run)},
             {"capabilities",
              Json::array({"corvane-connectors-mcp-v1", "corvane-connectors-catalog-v1"})},
             {"harnesses", Json::array({"claude-code", "codex", "opencode", "pi", "hermes"})}}));
        return 0;
    }
    if (name == "status") {
        Args args(rest, {}, {});
        const Json state = run.store.read();
        Json harnesses = Json::array();
        // The state maps a harness id to its value; the reply turns each pair into an object with
        // "harness" and "state".
        for (const auto& [harness, value] : state.find("connector_harnesses")->toObject())
            harnesses.push(Json::object({{"harness", harness}, {"state", value}}));
        print(Json::object({{"contract_version", contractVersion(run)},
                            {"authorization", authorization(run, state)},
                            {"harnesses", harnesses}}));
        return 0;
    }
    if (name == "enable" || name == "disable") {
        Args args(rest, {"--harness"}, {});
        const std::string harness = args.value("--harness").value_or("");
        if (harness.empty())
            throw usageError("Missing option '--harness'.");
        const bool enable = name == "enable";
        const Json state = run.store.update([&](Json& state) {
            requireSignedIn(run, state);
            // The harness must already be in the map. Without this check the assignment below
            // would add an entry for an unsupported name.
            if (!state.find("connector_harnesses")->find(harness))
                throw usageError("Connectors don't work with '" + harness + "'.");
            // Only enabling needs the approval; disabling needs a sign-in but works with any
            // authorization value.
            if (enable && authorization(run, state) != "authorized")
                throw Failure(ExitStatus::authorizationRequired,
                              "Connectors need your approval first. Run `pelm corvane login "
                              "--connectors`.");
            state["connector_harnesses"][harness] = enable ? "enabled" : "disabled";
        });
        // Must follow the update: a refused change throws there, and the agent's files stay
        // untouched.
        connectorsChanged(run, harness, enable);
        // The scenario can make the reply name another harness. The state and the files have by
        // then been changed for the one asked for.
        const std::string reported = run.scenario.text("enable_reports_harness").value_or(harness);
        print(Json::object({{"contract_version", contractVersion(run)},
                            {"harness", reported},
                            {"state", enable ? "enabled" : "disabled"}}));
        return 0;
    }
    if (name == "list") {
        Args args(rest, {}, {});
        const Json state = run.store.read();
        requireSignedIn(run, state);
        // A catalog marked unavailable still carries its connectors, so a reader has to look at
        // "available" first.
        print(Json::object({{"contract_version", contractVersion(run)},
                            {"available", !run.scenario.flag("catalog_unavailable")},
                            {"connectors", *state.find("connectors")}}));
        return 0;
    }
    if (name == "connect" || name == "disconnect") {
        Args args(rest, {}, {"--no-browser"});
        const std::string key = args.required(0, "CONNECTOR");
        const bool connect = name == "connect";
        // Carries the changed record out of the callback, because the connector pointer exists
        // only inside it.
        Json entry;
        const Json state = run.store.update([&](Json& state) {
            requireSignedIn(run, state);
            Json* connector = findConnector(state, key);
            if (!connector)
                throw Failure(ExitStatus::failed, "There is no connector called '" + key + "'.");
            // Applies to connecting only, so a connector that needs company setup can still be
            // disconnected.
            if (connect && boolean(*connector, "company_setup_required"))
                throw Failure(ExitStatus::failed,
                              text(*connector, "title") +
                                  " has to be set up by your company's admin first.");
            // The demo service completes the authorisation as soon as the link is handed out.
            (*connector)["connected"] = connect;
            entry = *connector;
        });
        if (connect) {
            const std::string nonce = randomText(16, "0123456789abcdef");
            const std::string origin = text(*state.find("account"), "origin");
            // The connector key is percent-encoded to stay a single path segment: "a/b" becomes
            // "a%2Fb". The nonce is fresh for each link and is not stored here.
            print(Json::object(
                {{"key", key},
                 {"url", origin + "/connectors/" +
                             QUrl::toPercentEncoding(QString::fromStdString(key)).toStdString() +
                             "/authorize?state=" + nonce}}));
        } else {
            print(Json::object({{"connector", entry}}));
        }
        return 0;
    }
    throw noSuchCommand(name);
}

} // namespace Commands

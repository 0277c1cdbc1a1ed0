/*
 * Lists the harnesses and their models, and changes a harness's model, connection or update mark.
 * The changing commands parse their words first and then check and edit the state inside one store
 * update. Where agents' files are affected, they are rewritten from the state that update
 * returned, and the reply is printed last. A Failure thrown inside the callback skips those later
 * steps, so a refused command rewrites no agent files. A harness refused by connect as outdated
 * passes that check once updateHarness has recorded its id.
 */
#include "AgentFiles.h"
#include "Args.h"
#include "Commands.h"
#include "DemoAccount.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace Commands {
namespace {

std::string knownHarnesses(const Json& state) {
    std::string names;
    // The separator goes in front of each name but the first, giving for instance "claude-code,
    // codex".
    for (const auto& harness : state.find("harnesses")->toArray())
        names += (names.empty() ? "" : ", ") + text(harness, "harness");
    return names;
}

Failure unknownHarness(const Json& state, const std::string& id) {
    return usageError("Unknown harness '" + id + "'. Harnesses: " + knownHarnesses(state) + ".");
}

// Writes to version only when it returns true, so callers must not use version after false.
bool outdated(const Run& run, const Json& state, const std::string& id, std::string& version) {
    auto wanted = run.scenario.entry("outdated", id);
    if (!wanted)
        return false;
    // An id recorded by updateHarness overrides the scenario's demand. The state needs an
    // "updated_harnesses" array here, but it is read only when the scenario lists this harness.
    for (const auto& updated : state.find("updated_harnesses")->toArray())
        if (updated.isString() && updated.toString() == id)
            return false;
    version = *wanted;
    return true;
}

// The desktop app goes with "desktop", and with "claude-code" when its folder is given (the app
// passes "/dev/null" to keep it out of a claude-code-only change).
bool touchesDesktop(const std::vector<std::string>& ids) {
    return std::find(ids.begin(), ids.end(), "desktop") != ids.end() ||
           std::find(ids.begin(), ids.end(), "claude-code") != ids.end();
}

// Rewrites what the changed harnesses load, and the desktop app's files when it is named; returns
// the changed ids.
Json changeLaunchFiles(const Run& run, const Json& state, const std::vector<std::string>& changed,
                       const std::vector<std::string>& named, bool connected) {
    for (const auto& id : changed)
        agentChanged(run, state, id);
    // Tests the named ids and not the changed ones: the callers skip "desktop" while editing rows,
    // so it never reaches the changed list.
    if (touchesDesktop(named))
        AgentFiles::desktop(connected, endpoint());
    Json ids = Json::array();
    for (const auto& id : changed)
        ids.push(id);
    return ids;
}

int list(Run& run, const std::vector<std::string>& words) {
    Args args(words, {}, {});
    print(harnessRows(run, run.store.read()));
    return 0;
}

int models(Run& run, const std::vector<std::string>& words) {
    Args args(words, {}, {});
    const std::string id = args.required(0, "HARNESS");
    const Json state = run.store.read();
    // An id missing from the state is an error, whereas a known harness without a catalog gets a
    // reply with an empty model list and no default_model.
    if (!findHarness(state, id))
        throw unknownHarness(state, id);
    Json catalog = DemoAccount::modelCatalog(id);
    if (catalog.isNull())
        catalog = Json::object({{"harness", id}, {"models", Json::array()}});
    print(catalog);
    return 0;
}

int model(Run& run, const std::vector<std::string>& words) {
    Args args(words, {"--model"}, {});
    const std::string id = args.required(0, "HARNESS");
    auto chosen = args.value("--model");
    if (!chosen || chosen->empty())
        throw usageError("Missing option '--model'.");
    // When this flag is set, the harness keeps its old workload although its model changes.
    const bool keepWorkload = run.scenario.flag("keep_workload_after_model");
    const Json state = run.store.update([&](Json& state) {
        Json* harness = findHarness(state, id);
        if (!harness)
            throw unknownHarness(state, id);
        std::string workloadId;
        // A model that belongs to a workload selects that workload as well. The loop does not stop
        // at a match, so if several workloads use the model, the last one counts.
        for (const auto& workload : state.find("workloads")->toArray())
            if (text(workload, "model") == *chosen)
                workloadId = text(workload, "id");
        // Being the model of some workload is enough; otherwise the harness's catalog must offer
        // it. This check stands before the first write, so a refused model leaves the row as it
        // was.
        if (workloadId.empty() && !DemoAccount::offersModel(id, *chosen))
            throw usageError("Model '" + *chosen + "' isn't offered for " + text(*harness, "name") +
                             ". See `pelm corvane configure models " + id + "`.");
        (*harness)["model"] = *chosen;
        // Choosing a catalog model that no workload uses sets the workload to null, which
        // strategySet then reports as the global settings.
        if (!keepWorkload)
            (*harness)["workload"] = workloadId.empty() ? Json() : Json(workloadId);
    });
    // Runs after the update and with its result, so the agent's files are written from the new
    // model and not the old one.
    agentChanged(run, state, id);
    print(Json::object({{"harness", id}, {"model", *chosen}}));
    return 0;
}

// Picks each harness's key in one of three ways: keep the present one, use the key given in the
// environment, or, without JSON output, create one where needed. The ids are checked and changed
// in turn, and the files follow after the last.
int connect(Run& run, const std::vector<std::string>& words) {
    Args args(words, {}, {"--reuse-existing-key"});
    if (args.positional().empty())
        throw usageError("Missing argument 'HARNESS...'.");
    const bool reuse = args.flag("--reuse-existing-key");
    const char* secretValue = std::getenv("PELM_CORVANE_CONFIGURE_API_KEY");
    // An unset variable and an empty one are treated the same: no key was given.
    const std::string secret = secretValue ? secretValue : "";
    // Typed in a terminal (no JSON output), a connect sets a key up itself as the real CLI does.
    const bool terminal = !run.json && !reuse && secret.empty();
    // Only a run with JSON output can get here, since without it the same two conditions make
    // terminal true.
    if (!reuse && secret.empty() && !terminal)
        throw usageError("Pass --reuse-existing-key or set PELM_CORVANE_CONFIGURE_API_KEY to the "
                         "key to connect with.");
    std::vector<std::string> changed;
    const Json state = run.store.update([&](Json& state) {
        requireSignedIn(run, state);
        std::string newKeyId;
        if (!reuse && !terminal) {
            // The state holds digests and no secrets, so the given key is hashed before it is
            // looked up. A locked key counts as not accepted even when its digest matches.
            const std::string hash = secretDigest(secret);
            for (const auto& key : state.find("keys")->toArray())
                if (text(key, "secret_sha256") == hash && !boolean(key, "locked"))
                    newKeyId = text(key, "id");
            if (newKeyId.empty())
                throw Failure(ExitStatus::failed,
                              "The API key wasn't accepted. Create a key with `pelm corvane keys "
                              "create` and try again.");
        }
        for (const auto& id : args.positional()) {
            if (id == "desktop")
                continue; // the desktop app has no row here; its files follow below
            Json* harness = findHarness(state, id);
            if (!harness)
                throw unknownHarness(state, id);
            const std::string name = text(*harness, "name");
            if (!boolean(*harness, "installed"))
                throw Failure(ExitStatus::failed, name + " isn't installed on this computer.");
            std::string version;
            // Has its own exit status, so a caller can tell "update first" from other failures
            // without reading the message.
            if (outdated(run, state, id, version))
                throw Failure(ExitStatus::harnessOutdated,
                              name + " " + version +
                                  " or newer is required. Run `pelm corvane "
                                  "update-harness " +
                                  id + "`.");
            if (terminal) {
                // A usable key is kept, so connecting again from a terminal creates no second one.
                // createKey appends to the list that `key` points into, so don't use `key` after
                // that call.
                const Json* key = findKey(state, text(*harness, "key_id"));
                if (!key || boolean(*key, "locked"))
                    (*harness)["key_id"] = createKey(state, "Corvane (" + id + ")").first;
            } else if (reuse) {
                // Reuse never creates a key: without one, or with a locked one, the command stops
                // with a usage error.
                const Json* key = findKey(state, text(*harness, "key_id"));
                if (!key || boolean(*key, "locked"))
                    throw usageError(name + " has no API key to reuse. Connect it with a new key.");
            } else {
                (*harness)["key_id"] = newKeyId;
            }
            (*harness)["connected"] = true;
            changed.push_back(id);
        }
    });
    // The positional ids are passed along as well because "desktop" is missing from changed.
    // Connecting "desktop" alone therefore rewrites its files, but prints no line in text mode and
    // an empty "connected" list in JSON.
    const Json ids = changeLaunchFiles(run, state, changed, args.positional(), true);
    if (!run.json) {
        for (const auto& id : changed)
            std::printf("Connected %s to Corvane. Start a new session to use it.\n", id.c_str());
        return 0;
    }
    print(Json::object({{"connected", ids}}));
    return 0;
}

// Unlike connect, this checks no sign-in. It leaves key_id in the row, so a later connect with
// --reuse-existing-key can pick up the same key.
int disconnect(Run& run, const std::vector<std::string>& words) {
    Args args(words, {}, {});
    if (args.positional().empty())
        throw usageError("Missing argument 'HARNESS...'.");
    const auto stubborn = run.scenario.list("keep_connected_after_disconnect");
    std::vector<std::string> changed;
    const Json state = run.store.update([&](Json& state) {
        for (const auto& id : args.positional()) {
            if (id == "desktop")
                continue; // its files follow below
            Json* harness = findHarness(state, id);
            if (!harness)
                throw unknownHarness(state, id);
            // A harness the scenario lists as stubborn stays connected in the state, yet it is
            // still reported as disconnected in the reply.
            if (std::find(stubborn.begin(), stubborn.end(), id) == stubborn.end())
                (*harness)["connected"] = false;
            changed.push_back(id);
        }
    });
    const Json ids = changeLaunchFiles(run, state, changed, args.positional(), false);
    print(Json::object({{"disconnected", ids}}));
    return 0;
}

} // namespace

int configure(Run& run, const std::vector<std::string>& words) {
    const auto [name, rest] = subcommand(words);
    if (name == "list")
        return list(run, rest);
    if (name == "models")
        return models(run, rest);
    if (name == "model")
        return model(run, rest);
    if (name == "connect")
        return connect(run, rest);
    if (name == "disconnect")
        return disconnect(run, rest);
    throw noSuchCommand(name);
}

// Installs nothing: it records the id, and that record is what makes outdated return false on the
// next connect.
int updateHarness(Run& run, const std::vector<std::string>& words) {
    Args args(words, {}, {});
    const std::string id = args.required(0, "HARNESS");
    run.store.update([&](Json& state) {
        if (!findHarness(state, id))
            throw unknownHarness(state, id);
        state["updated_harnesses"].push(id);
    });
    print(Json::object({{"harness", id}, {"updated", true}}));
    return 0;
}

} // namespace Commands

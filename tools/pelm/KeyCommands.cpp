/*
 * Answers the commands for API keys, the background agent and usage sync, against the demo
 * account's stored state. Each handler parses its options first, then reads the state or changes
 * it inside a store update, and prints a JSON reply last. Bad input and refused changes leave by
 * exception, so a reply is printed only after the work before it has succeeded. The key commands
 * also require a signed-in account.
 */
#include "Args.h"
#include "Commands.h"
#include "DemoAccount.h"

namespace Commands {
namespace {

int list(Run& run, const std::vector<std::string>& words) {
    Args args(words, {"--limit"}, {});
    // The default is 20 keys; zero and negative limits are refused, so the loop below can rely on
    // a limit of at least 1.
    const int limit = args.integer("--limit").value_or(20);
    if (limit < 1)
        throw usageError("--limit must be at least 1.");
    const Json state = run.store.read();
    requireSignedIn(run, state);
    Json data = Json::array();
    const auto& keys = state.find("keys")->toArray();
    // The cast keeps the comparison between signed values, as `limit` is an int.
    for (std::size_t i = 0; i < keys.size() && static_cast<int>(i) < limit; ++i) {
        const Json& key = keys[i];
        data.push(Json::object({{"id", text(key, "id")},
                                {"name", text(key, "name")},
                                {"last_four", text(key, "last_four")},
                                {"locked", boolean(key, "locked")},
                                {"created_at", text(key, "created_at")}}));
    }
    // Compares the full count with the limit, not the rows written: 25 keys with limit 20 give 20
    // rows and true, exactly 20 keys give false.
    print(Json::object({{"data", data}, {"has_more", static_cast<int>(keys.size()) > limit}}));
    return 0;
}

int create(Run& run, const std::vector<std::string>& words) {
    Args args(words, {"--name"}, {"--show-key"});
    const std::string name = args.value("--name").value_or("");
    // A missing `--name` and an empty one are treated alike.
    if (name.empty())
        throw usageError("Missing option '--name'.");
    // Declared outside the update so that the id and secret made inside the lambda are still there
    // for the reply.
    std::pair<std::string, std::string> made;
    run.store.update([&](Json& state) {
        // The sign-in check runs inside the update, on the same state that receives the key, and
        // throws before a key is made.
        requireSignedIn(run, state);
        made = createKey(state, name);
    });
    const auto& [id, secret] = made;
    Json reply = Json::object({{"id", id}, {"name", name}});
    // The secret is left out unless the caller asks for it, and a scenario with "omit_secret"
    // holds it back even then.
    if (args.flag("--show-key") && !run.scenario.flag("omit_secret"))
        reply["secret"] = secret;
    print(reply);
    return 0;
}

int lock(Run& run, const std::vector<std::string>& words) {
    Args args(words, {}, {});
    const std::string id = args.required(0, "KEY_ID");
    run.store.update([&](Json& state) {
        requireSignedIn(run, state);
        // Iterates by reference so that the change lands in the state itself, not in a copy.
        for (auto& key : state["keys"].toArray())
            if (text(key, "id") == id) {
                key["locked"] = true;
                // Leaves the lambda, not the command; without it a successful lock would run on
                // into the throw below. Locking a key that is already locked succeeds again.
                return;
            }
        throw Failure(ExitStatus::failed, "No API key with the id '" + id + "'.");
    });
    print(Json::object({{"id", id}, {"locked", true}}));
    return 0;
}

int workloadsOfKey(Run& run, const std::vector<std::string>& words) {
    Args args(words, {"--harness"}, {});
    const std::string harness = args.value("--harness").value_or("");
    if (harness.empty())
        throw usageError("Missing option '--harness'.");
    const Json state = run.store.read();
    requireSignedIn(run, state);
    // Checked before the strategies are looked up, so an unknown harness ends as a usage error.
    if (!findHarness(state, harness))
        throw usageError("Unknown harness '" + harness + "'.");
    print(strategySet(state, harness));
    return 0;
}

} // namespace

int keys(Run& run, const std::vector<std::string>& words) {
    const auto [name, rest] = subcommand(words);
    if (name == "list")
        return list(run, rest);
    if (name == "create")
        return create(run, rest);
    if (name == "lock")
        return lock(run, rest);
    if (name == "workloads")
        return workloadsOfKey(run, rest);
    throw noSuchCommand(name);
}

int agent(Run& run, const std::vector<std::string>& words) {
    const auto [name, rest] = subcommand(words);
    Args args(rest, {}, {});
    if (name == "status") {
        const Json state = run.store.read();
        const Json& agent = *state.find("agent");
        print(Json::object(
            {{"data", Json::array({Json::object({{"enabled", boolean(agent, "enabled")},
                                                 {"service", "pelm-corvane-sync.service"},
                                                 {"state", text(agent, "state")},
                                                 {"environment_opt_out", false}})})}}));
        return 0;
    }
    if (name == "enable" || name == "disable") {
        const bool enable = name == "enable";
        // Enabling needs at least one connected harness, while disabling has no condition. The
        // check and the change share one update, so both work on the same state.
        run.store.update([&](Json& state) {
            if (enable) {
                bool anyConnected = false;
                for (const auto& harness : state.find("harnesses")->toArray())
                    anyConnected = anyConnected || boolean(harness, "connected");
                if (!anyConnected)
                    throw Failure(ExitStatus::failed,
                                  "Configure Corvane first: connect a harness with `pelm corvane "
                                  "configure connect`.");
            }
            // Replaces the whole agent entry, so a field added to it elsewhere would be lost here
            // unless it is also written.
            state["agent"] =
                Json::object({{"enabled", enable}, {"state", enable ? "scheduled" : "disabled"}});
        });
        print(Json::object({{"enabled", enable}}));
        return 0;
    }
    throw noSuchCommand(name);
}

int sync(Run& run, const std::vector<std::string>& words) {
    Args args(words, {}, {"--detached"});
    // Nothing outlives this process, so the caller's pipes close when it exits.
    run.store.update([](Json& state) { state["last_sync"] = isoNow(); });
    print(Json::object({{"synced", true}}));
    return 0;
}

} // namespace Commands

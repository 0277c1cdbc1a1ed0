#include "Commands.h"

namespace Commands {

int dispatch(Run& run) {
    const auto& words = run.words;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == "--help") {
            const std::string group = i == 0 ? std::string() : words[0];
            const std::string text = helpText(run.scenario, group == "login" ? "account" : group);
            std::fputs(text.c_str(), stdout);
            return 0;
        }
    if (words.empty()) {
        std::fputs(helpText(run.scenario, "").c_str(), stdout);
        return 0;
    }
    // A command this CLI version lacks answers as a click-style CLI does.
    for (std::size_t n = 1; n <= words.size() && n <= 2; ++n) {
        std::vector<std::string> head(words.begin(), words.begin() + static_cast<long>(n));
        if (run.scenario.lacks(head))
            throw noSuchCommand(head.back());
    }
    const std::string& group = words[0];
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (group == "account")
        return account(run, rest);
    if (group == "login")
        return login(run, rest, false);
    if (group == "configure")
        return configure(run, rest);
    if (group == "update-harness")
        return updateHarness(run, rest);
    if (group == "keys")
        return keys(run, rest);
    if (group == "workloads")
        return workloads(run, rest);
    if (group == "agent")
        return agent(run, rest);
    if (group == "sync")
        return sync(run, rest);
    if (group == "connectors") {
        // The MCP bridge is another program's job; this stand-in does not speak it.
        if (!rest.empty() && rest[0] == "bridge")
            throw noSuchCommand("bridge");
        return connectors(run, rest);
    }
    if (group == "app")
        return app(run, rest);
    if (group == "gateway")
        return gateway(run, rest);
    throw noSuchCommand(group);
}

} // namespace Commands

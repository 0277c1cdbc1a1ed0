#include "Args.h"
#include "Commands.h"

#include <cstdio>

namespace Commands {

bool cliUpdated(const Json& state) {
    const Json* updated = state.find("cli_updated");
    return updated && updated->isBool() && updated->toBool();
}

// `pelm update` (beside `corvane`, not in it): brings the CLI up to date, so the commands an old
// CLI lacked answer from the next run on. The state keeps it, as a real update stays installed.
int update(Run& run, const std::vector<std::string>& words) {
    const Args args(words, {}, {});
    if (!args.positional().empty())
        throw usageError("Got unexpected extra argument (" + args.positional().front() + ")");
    const bool wasOld = run.scenario.old();
    bool already = false;
    run.store.update([&](Json& state) {
        already = !wasOld || cliUpdated(state);
        state["cli_updated"] = true;
    });
    if (run.json)
        print(Json::object({{"updated", !already}}));
    else
        std::puts(already ? "pelm is already up to date." : "Updated pelm.");
    return 0;
}

} // namespace Commands

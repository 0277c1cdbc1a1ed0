#include "Args.h"
#include "Commands.h"
#include "ResponsesEndpoint.h"

#include <csignal>
#include <cstdio>
#include <sys/prctl.h>

namespace Commands {

// `gateway serve [--port N]`: the demo account's model gateway on this machine. Prints
// {"base_url": …} once it listens, then answers until it is ended, or until the process that
// started it ends.
int gateway(Run& run, const std::vector<std::string>& words) {
    const auto [name, rest] = subcommand(words);
    if (name != "serve")
        throw noSuchCommand(name);
    Args args(rest, {"--port"}, {});
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ResponsesEndpoint endpoint(run.store);
    if (!endpoint.listen(args.integer("--port").value_or(0)))
        throw Failure(ExitStatus::failed, "The gateway couldn't listen on that port.");
    printLine(Json::object({{"base_url", endpoint.baseURL()}}));
    endpoint.serve();
}

} // namespace Commands

/*
 * Builds the help screens as text, either the top-level list of commands or the page of one group.
 * Both come from one static table of groups and subcommands, filtered by what the scenario lacks,
 * and end in the same options block and aligned list. The caller does the printing; a group that
 * can't be found is reported by throwing.
 */
#include "Commands.h"

#include <sstream>

namespace Commands {
namespace {

struct Group {
    const char* name;
    const char* summary;
    std::vector<std::pair<const char*, const char*>> commands;
};

// The table is built on the first call and lives until the program ends, so references and
// pointers into it stay valid. A group needs a row here to have a help page, apart from the
// handler it needs in the dispatcher.
const std::vector<Group>& groups() {
    static const std::vector<Group> table = {
        {"account",
         "Your Corvane account, usage and AI spend.",
         {{"ai-spend", "Show AI spend across providers and products."},
          {"login", "Sign in to Corvane in the browser."},
          {"logout", "Sign out of Corvane."},
          {"status", "Show who is signed in."},
          {"usage", "Show usage and spend for a range of days."}}},
        {"agent",
         "The background agent that keeps usage current.",
         {{"disable", "Stop the background agent."},
          {"enable", "Start the background agent."},
          {"status", "Show the background agent's state."}}},
        {"app",
         "Answers for the Corvane desktop app.",
         {{"snapshot", "Stream the app's data as JSON lines."}}},
        {"configure",
         "Point coding agents at Corvane.",
         {{"connect", "Send a harness's requests through Corvane."},
          {"disconnect", "Stop sending a harness's requests through Corvane."},
          {"list", "List the coding agents on this computer."},
          {"model", "Choose the model a harness uses."},
          {"models", "List the models a harness can use."}}},
        {"connectors",
         "Remote tools the agents reach over MCP.",
         {{"capabilities", "Show the connector contract this CLI speaks."},
          {"connect", "Authorise a connector."},
          {"disable", "Turn connectors off for a harness."},
          {"disconnect", "Remove a connector."},
          {"enable", "Turn connectors on for a harness."},
          {"list", "List the connector catalog."},
          {"status", "Show connector authorisation and harnesses."}}},
        {"keys",
         "Corvane API keys.",
         {{"create", "Create an API key."},
          {"list", "List your API keys."},
          {"lock", "Lock an API key so it stops working."},
          {"workloads", "Show the routing choices of a harness's key."}}},
        {"workloads",
         "Routing strategies.",
         {{"benchmarks", "List the benchmarks a workload can weigh."},
          {"create", "Create a workload."},
          {"edit", "Change a workload's strategy."},
          {"show", "Show one workload."},
          {"vivizavovo-models", "List capable and efficient models."}}},
    };
    return table;
}

// Takes two passes because the column width is that of the longest name, known only after all have
// been seen. With "disconnect" (10) as the longest, "list" (4) is followed by 10 - 4 + 2 = 8
// spaces, so the summaries line up and the longest name still gets two. An empty list writes
// nothing.
void rows(std::ostringstream& out, const std::vector<std::pair<std::string, std::string>>& items) {
    std::size_t width = 0;
    for (const auto& [name, summary] : items)
        width = std::max(width, name.size());
    for (const auto& [name, summary] : items)
        out << "  " << name << std::string(width - name.size() + 2, ' ') << summary << "\n";
}

} // namespace

// An empty group asks for the top-level page; any other value must match a table name exactly.
std::string helpText(const Scenario& scenario, const std::string& group) {
    std::ostringstream out;
    std::vector<std::pair<std::string, std::string>> items;
    if (group.empty()) {
        out << "Usage: pelm corvane [OPTIONS] COMMAND [ARGS]...\n\n  Corvane from the command "
               "line.\n\n";
        for (const auto& g : groups())
            if (!scenario.lacks({g.name}))
                items.emplace_back(g.name, g.summary);
        // These commands have no subcommands and so no row in the table; they follow the groups in
        // the order written here.
        items.emplace_back("login", "Sign in to Corvane (use --connectors to approve connectors).");
        items.emplace_back("sync", "Upload usage now.");
        items.emplace_back("update-harness", "Update a harness's Corvane integration.");
    } else {
        // Points into the static table, so it can be used after the loop; null means no row
        // matched.
        const Group* found = nullptr;
        for (const auto& g : groups())
            if (group == g.name)
                found = &g;
        // Checked before the page is begun, because the usage text below reads the summary through
        // `found`. A group the scenario lacks gives the same error as an unknown one.
        if (!found || scenario.lacks({group}))
            throw noSuchCommand(group);
        out << "Usage: pelm corvane " << group << " [OPTIONS] COMMAND [ARGS]...\n\n  "
            << found->summary << "\n\n";
        // Subcommands are tested with their group, so lacking {keys, lock} hides that row and
        // leaves {keys, list} in place.
        for (const auto& [name, summary] : found->commands)
            if (!scenario.lacks({group, name}))
                items.emplace_back(name, summary);
    }
    out << "Options:\n  --help  Show this message and exit.\n\nCommands:\n";
    rows(out, items);
    return out.str();
}

} // namespace Commands

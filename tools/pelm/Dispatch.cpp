/*
 * Routes the words of one command line to the function that answers them. Help requests and an
 * empty command line are served first, then commands the scenario lacks are refused, and last the
 * first word is looked up in a table whose handler gets the remaining words.
 */
#include "Commands.h"

#include <cstdio>

namespace Commands {

namespace {

using Words = std::vector<std::string>;

// Every group the stand-in answers, by its name after "corvane"; a new group is one more row.
struct Group {
    const char* name;
    int (*answer)(Run& run, const Words& words);
};

const Group groups[] = {
    {"account", account},
    {"login",
     [](Run& run, const Words& words) {
         return login(run, words, false);
     }},
    {"configure", configure},
    {"update-harness", updateHarness},
    {"keys", keys},
    {"workloads", workloads},
    {"agent", agent},
    {"sync", sync},
    {"connectors",
     [](Run& run, const Words& words) {
         // `connectors bridge` goes to its own handler with "bridge" taken off; the empty check
         // has to come first, since words[0] needs a word.
         if (!words.empty() && words[0] == "bridge")
             return bridge(run, Words(words.begin() + 1, words.end()));
         return connectors(run, words);
     }},
    {"app", app},
    {"gateway", gateway},
};

} // namespace

int dispatch(Run& run) {
    const auto& words = run.words;
    for (std::size_t i = 0; i < words.size(); ++i)
        if (words[i] == "--help") {
            // Help goes no deeper than the group: `keys lock --help` prints the text for "keys",
            // while a leading `--help` prints the top-level list.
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
        // For `keys lock ID` this tests {keys}, then {keys, lock}; the error names the last word
        // of the head that is lacking.
        std::vector<std::string> head(words.begin(), words.begin() + static_cast<long>(n));
        if (run.scenario.lacks(head))
            throw noSuchCommand(head.back());
    }
    const Words rest(words.begin() + 1, words.end());
    for (const Group& group : groups)
        if (words[0] == group.name)
            return group.answer(run, rest);
    throw noSuchCommand(words[0]);
}

} // namespace Commands

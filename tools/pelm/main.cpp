// The local stand-in for the maker's CLI: keeps a demo account in a state folder and answers the
// commands the app sends with the replies, statuses and texts it relies on.
#include "Args.h"
#include "Commands.h"
#include "Failure.h"
#include "Scenario.h"
#include "StateStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Prefix {
    bool json = false;
    std::vector<std::string> words; // after "corvane", or after "update"
    bool update = false;            // `pelm update`, the CLI's own command
};

// Splits the options before the command from the command's own words. `--output json corvane
// workloads show x` gives json true and the words workloads, show and x; without --output, json
// stays false.
Prefix parsePrefix(int argc, char** argv) {
    const Args args = Args::leading(std::vector<std::string>(argv + 1, argv + argc), {"--output"},
                                    {"--no-input", "--quiet"});
    Prefix prefix;
    if (const auto output = args.value("--output")) {
        if (*output != "json" && *output != "text")
            throw usageError("--output takes json or text, not '" + *output + "'.");
        prefix.json = *output == "json";
    }
    const std::vector<std::string>& words = args.positional();
    if (words.empty())
        throw usageError("Missing command: pelm corvane <command>.");
    prefix.update = words[0] == "update";
    if (words[0] != "corvane" && !prefix.update)
        throw Commands::noSuchCommand(words[0]);
    prefix.words.assign(words.begin() + 1, words.end());
    return prefix;
}

// Collects the environment for the invocation log. Of the configure key it records whether it is
// set and, if it is longer than four characters, the last four: "abcdefgh" leaves "efgh", while
// "abcd" leaves only the presence flag, as its last four would be the whole key.
Json envFacts() {
    Json facts = Json::object();
    const char* key = std::getenv("PELM_CORVANE_CONFIGURE_API_KEY");
    facts["configure_key_present"] = key != nullptr;
    if (key && std::string(key).size() > 4)
        facts["configure_key_last_four"] = std::string(key).substr(std::string(key).size() - 4);
    for (const char* name :
         {"PELM_NO_TOOL_AVAILABILITY", "LC_ALL", "PELM_CLAUDE_DESKTOP_APP_SUPPORT",
          "PELM_CORVANE_SCHEDULED_RUN", "PELM_CORVANE_BASE_URL", "PELM_CORVANE_UI_URL",
          "LLM_GATEWAY_BASE_URL", "PELM_ENVIRONMENT", "PELM_PROFILE", "PELM_API_URL"}) {
        const char* value = std::getenv(name);
        // An unset variable is logged as null, which keeps it apart from one set to an empty
        // string.
        facts[name] = value ? Json(value) : Json();
    }
    return facts;
}

// Names what standard input is connected to, such as "/dev/null" or a pipe, by reading the link
// under /proc. readlink adds no terminating zero, so the string is built from the returned length.
// The result is empty when the link cannot be read.
std::string stdinTarget() {
    char target[512];
    ssize_t n = ::readlink("/proc/self/fd/0", target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

void writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// What the scenario asks of the process itself before the command answers.
void misbehave(const Scenario& scenario, const StateStore& store) {
    // Set before anything slow, so it covers the delays below, and the forked processes inherit
    // it.
    if (scenario.flag("ignore_sigterm"))
        std::signal(SIGTERM, SIG_IGN);
    const double grandchild = scenario.number("grandchild_seconds");
    if (grandchild > 0) {
        std::fflush(stdout);
        std::fflush(stderr);
        pid_t pid = ::fork();
        if (pid == 0) {
            // Holds the inherited stdout and stderr open after the stand-in itself has exited.
            pid_t inner = ::fork();
            if (inner == 0) {
                ::usleep(static_cast<useconds_t>(grandchild * 1e6));
                ::_exit(0);
            }
            // The Failure must be caught here. If it escaped, the forked copy would unwind into
            // main and print a reply of its own.
            try {
                writeFileAtomically(store.path("grandchild.pid"), std::to_string(inner) + "\n");
            } catch (const Failure&) {
            }
            ::_exit(0);
        }
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
    }
    const double stderrMegabytes = scenario.number("stderr_filler_mb");
    const double stdoutMegabytes = scenario.number("stdout_filler_mb");
    if (stderrMegabytes > 0 || stdoutMegabytes > 0) {
        // Both lines are 1024 bytes with the newline (9 + 1014 + 1 and 1023 + 1), so a megabyte is
        // 1024 lines and 0.5 gives 512. The stdout filler is plain white space, which JSON allows
        // ahead of the reply.
        const std::string errLine = "progress " + std::string(1014, '.') + "\n";
        const std::string outLine = std::string(1023, ' ') + "\n";
        const long errLines = static_cast<long>(stderrMegabytes * 1024);
        const long outLines = static_cast<long>(stdoutMegabytes * 1024);
        // The filler bypasses stdio, so text already buffered has to leave first to keep its
        // place.
        std::fflush(stdout);
        // The streams take turns line by line. With 2 MB for stderr and 1 MB for stdout, they
        // alternate for 1024 rounds and stderr then runs alone for another 1024.
        for (long i = 0; i < std::max(errLines, outLines); ++i) {
            if (i < errLines)
                writeAll(2, errLine);
            if (i < outLines)
                writeAll(1, outLine);
        }
    }
    // The pause of a tenth of a second makes it likely that a reader gets the halves as separate
    // chunks, which breaks one that decodes each chunk on its own.
    if (scenario.flag("split_utf8_stderr")) {
        // "é" is 0xC3 0xA9: the two bytes leave in separate writes.
        writeAll(2, "Pr\xC3");
        ::usleep(100000);
        writeAll(2, "\xA9paring\xE2\x80\xA6\n");
    }
    const double delay = scenario.number("delay_seconds");
    if (delay > 0)
        QThread::usleep(static_cast<unsigned long>(delay * 1e6));
}

// A rule's reply in place of the command's own: its text as it stands and its status.
struct Answer {
    std::string output;
    int status = 0;
};

// Rules that delay, fail or answer this command; "times" counts down across runs in the state.
std::optional<Answer> applyRules(const Scenario& scenario, StateStore& store,
                                 const std::vector<std::string>& words) {
    for (const auto& rule : scenario.matching(words)) {
        // Delays add up over the matching rules. A rule with neither status nor output only
        // delays, and the search goes on to the next one.
        if (rule.delaySeconds > 0)
            QThread::usleep(static_cast<unsigned long>(rule.delaySeconds * 1e6));
        if (!rule.status && !rule.output)
            continue;
        bool fire = true;
        if (rule.times) {
            // Counting inside the update gives parallel runs different counts. With times at 2,
            // the stored count goes 0, 1, 2: the first two runs fire, and from the third on the
            // rule is passed over and later rules get their chance.
            store.update([&](Json& state) {
                const std::string key = "rule" + std::to_string(rule.index);
                Json& uses = state["scenario_uses"];
                const Json* used = uses.find(key);
                const long long count = used && used->isInteger() ? used->toInteger() : 0;
                fire = count < *rule.times;
                if (fire)
                    uses[key] = count + 1;
            });
        }
        // Output takes precedence: with a status beside it, the text is printed and that status
        // returned. A status alone becomes a Failure, and it is known to be set there because
        // rules with neither were skipped above.
        if (fire && rule.output)
            return Answer{*rule.output, rule.status.value_or(0)};
        if (fire)
            throw Failure(*rule.status, rule.message.empty() ? "Scenario failure." : rule.message);
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    Prefix prefix;
    // Starts as true, so a Failure raised before the prefix is parsed prints only the JSON error
    // and no extra line on stderr.
    bool json = true;
    std::unique_ptr<StateStore> store;
    int status = 0;
    try {
        store = std::make_unique<StateStore>(StateStore::defaultFolder());
        Json argvJson = Json::array();
        for (int i = 0; i < argc; ++i)
            argvJson.push(std::string(argv[i]));
        // Logged before the arguments are parsed, so a command line that is then refused still
        // leaves its start entry.
        store->appendLine("invocations.jsonl",
                          Json::object({{"event", "start"},
                                        {"time", Commands::isoNow()},
                                        {"pid", static_cast<long long>(::getpid())},
                                        {"argv", argvJson},
                                        {"stdin", stdinTarget()},
                                        {"env", envFacts()}}));
        prefix = parsePrefix(argc, argv);
        json = prefix.json;
        Scenario scenario = Scenario::load(store->folder());
        // Applied before the rules and the command run, so an earlier `pelm update` counts for
        // both.
        if (Commands::cliUpdated(store->read()))
            scenario.updateCLI();
        misbehave(scenario, *store);
        // A rule for "update" meets `pelm update`.
        std::vector<std::string> ruled = prefix.words;
        // parsePrefix took the word "update" off, so it is put back for matching; prefix.words
        // stays without it for the command itself.
        if (prefix.update)
            ruled.insert(ruled.begin(), "update");
        if (const std::optional<Answer> answer = applyRules(scenario, *store, ruled)) {
            std::fwrite(answer->output.data(), 1, answer->output.size(), stdout);
            status = answer->status;
        } else {
            Run run{prefix.words, prefix.json, *store, scenario, argv[0]};
            status = prefix.update ? Commands::update(run, prefix.words) : Commands::dispatch(run);
        }
    } catch (const Failure& failure) {
        status = failure.status;
        // The JSON error goes to stdout in both output forms; text mode adds the stderr line.
        Commands::print(Json::object({{"error", Json::object({{"message", failure.what()}})}}));
        if (!json)
            std::fprintf(stderr, "Error: %s\n", failure.what());
    } catch (const std::exception& error) {
        status = ExitStatus::failed;
        Commands::print(Json::object({{"error", Json::object({{"message", error.what()}})}}));
    }
    // The reply is flushed before the finish entry is written, so a test that waits for that entry
    // does not find the output still buffered.
    std::fflush(stdout);
    if (store)
        store->appendLine(
            "invocations.jsonl",
            Json::object({{"event", "finish"},
                          {"time", Commands::isoNow()},
                          {"pid", static_cast<long long>(::getpid())},
                          {"status", status},
                          {"seconds", static_cast<double>(clock.elapsed()) / 1000.0}}));
    return status;
}

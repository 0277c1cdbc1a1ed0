/*
 * Answers `app snapshot` by printing one JSON line per section: account status, harnesses, usage
 * for the day counts asked for, then workloads on request. The account state is read once and the
 * sections are built from that reading. Each section's data comes from a callback that the stream
 * runs only when its turn comes, so a Failure there becomes that line's error and the next section
 * still follows. A Failure thrown outside the callbacks ends the command.
 */
#include "Args.h"
#include "Commands.h"

#include <QThread>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace Commands {
namespace {

// Streams the sections one line at a time, each flushed as soon as it is built, so the app can
// apply a line while the rest is still being worked out.
class Stream {
public:
    Stream(const Run& run) : run_(run) {
        pause_ = static_cast<unsigned long>(run.scenario.number("snapshot_pause_ms", 0));
        failAfter_ = static_cast<int>(run.scenario.number("snapshot_fail_after", -1));
    }

    void section(Json head, const std::function<Json()>& data) {
        // This check stands outside the try, so it ends the whole command instead of filling one
        // line. With snapshot_fail_after at 2, two lines are printed and the third call throws; a
        // negative value turns it off.
        if (failAfter_ >= 0 && written_ >= failAfter_)
            throw Failure(ExitStatus::failed, "The snapshot stopped half-way. Try Refresh.");
        const std::string name = head.find("section")->toString();
        try {
            // A scripted message is thrown before data() runs and takes the same path as a real
            // failure. The section name alone is the key, so it hits every "usage" line whatever
            // its days.
            if (auto message = run_.scenario.entry("snapshot_errors", name))
                throw Failure(ExitStatus::failed, *message);
            head["data"] = data();
        } catch (const Failure& failure) {
            // The head keeps its days or harness beside the error, so a reader can still tell
            // which request failed.
            head["error"] = Json::object({{"message", failure.what()}});
        }
        // The first line never waits: three lines with a pause of 200 ms take 400 ms in pauses.
        if (written_ > 0 && pause_ > 0)
            QThread::msleep(pause_);
        printLine(head);
        ++written_;
        run_.store.appendLine("invocations.jsonl",
                              Json::object({{"event", "line"},
                                            {"pid", static_cast<long long>(::getpid())},
                                            {"section", name},
                                            {"time", isoNow()}}));
    }

private:
    const Run& run_;
    unsigned long pause_ = 0;
    int failAfter_ = -1;
    int written_ = 0;
};

} // namespace

int app(Run& run, const std::vector<std::string>& words) {
    const auto [name, rest] = subcommand(words);
    if (name != "snapshot")
        throw noSuchCommand(name);
    Args args(rest, {"--usage-days", "--totals-days", "--harness-days"},
              {"--workloads", "--workload-details"});
    const auto usageDays = args.integers("--usage-days");
    const auto totalsDays = args.integers("--totals-days");
    const auto harnessDays = args.integers("--harness-days");
    // Checked before the first line goes out, so a bad count gives a usage error and no partial
    // stream. Both 1 and 400 are accepted.
    for (const auto& list : {usageDays, totalsDays, harnessDays})
        for (int days : list)
            if (days < 1 || days > 400)
                throw usageError("Day counts must be between 1 and 400.");

    // A broken CLI: these bytes as they stand in place of the sections, and a success.
    if (auto raw = run.scenario.text("snapshot_output")) {
        std::fwrite(raw->data(), 1, raw->size(), stdout);
        std::fflush(stdout);
        return 0;
    }

    const Json state = run.store.read();
    const bool signedInNow = signedIn(state);
    // Moves the sign-in and lapse checks into the callback, so each guarded section reports its
    // own error while the status and harness lines are still produced. `data` is captured by copy
    // because the returned function outlives this call's argument.
    auto guarded = [&](const std::function<Json()>& data) {
        return [&run, signedInNow, data]() {
            if (!signedInNow)
                throw notSignedIn();
            checkLapse(run);
            return data();
        };
    };
    Stream stream(run);
    stream.section(Json::object({{"section", "status"}}), [&] { return accountStatus(state); });
    stream.section(Json::object({{"section", "harnesses"}}),
                   [&] { return harnessRows(run, state); });
    for (int days : usageDays)
        stream.section(Json::object({{"section", "usage"}, {"days", days}}),
                       guarded([&state, days] { return usageReply(state, days, "", "", ""); }));
    for (int days : totalsDays)
        stream.section(
            Json::object({{"section", "harness_totals"}, {"days", days}}),
            guarded([&state, days] { return usageReply(state, days, "", "", "harness"); }));
    std::vector<std::string> connected;
    for (const auto& harness : state.find("harnesses")->toArray())
        if (boolean(harness, "connected"))
            connected.push_back(text(harness, "harness"));
    // Lines are grouped by harness: two connected harnesses with day counts 7 and 30 give four
    // lines, both counts of the first harness before the second.
    for (const auto& harness : connected)
        for (int days : harnessDays)
            stream.section(
                Json::object({{"section", "harness_usage"}, {"days", days}, {"harness", harness}}),
                guarded(
                    [&state, days, harness] { return usageReply(state, days, "", harness, ""); }));
    if (args.flag("--workloads")) {
        for (const auto& harness : connected)
            stream.section(Json::object({{"section", "workloads"}, {"harness", harness}}),
                           [&state, &run, signedInNow, harness] {
                               (void)run;
                               if (!signedInNow)
                                   throw notSignedIn();
                               return strategySet(state, harness);
                           });
        if (args.flag("--workload-details") && signedInNow)
            for (const auto& workload : state.find("workloads")->toArray())
                stream.section(
                    Json::object({{"section", "workload"}, {"id", text(workload, "id")}}),
                    [&workload] { return workloadReply(workload); });
    }
    return 0;
}

} // namespace Commands

/*
 * Shows, creates and edits workloads in the stored state, and lists the demo account's benchmarks
 * and vivizavovo models. `workloads` picks the subcommand, and create and edit share
 * applyStrategy, which turns the command-line options into exactly one strategy. Both change the
 * state inside the store's update, so a check that throws there leaves the saved document as it
 * was. They print their reply after the update has returned, when the change is saved and the lock
 * released.
 */
#include "Args.h"
#include "Commands.h"
#include "DemoAccount.h"

#include <QString>

namespace Commands {
namespace {

const std::set<std::string> strategyOptions = {"--capable-model", "--efficient-model", "--model",
                                               "--json"};

// Fills the workload's strategy from the create/edit arguments, replacing what it had.
void applyStrategy(Json& workload, const Args& args) {
    // A workload is left with one of these keys at most. harness_strategy is not among them
    // because every branch that succeeds overwrites it. A new kind of strategy needs its key here,
    // or its settings would survive a switch to another kind.
    static const char* strategyKeys[] = {"vivizavovo_settings", "auto_routing_settings",
                                         "benchmarks", "candidate_models"};
    auto clear = [&] {
        Json kept = Json::object();
        for (const auto& [name, value] : workload.toObject()) {
            bool strategy = false;
            for (const char* key : strategyKeys)
                strategy = strategy || name == key;
            if (!strategy)
                kept[name] = value;
        }
        workload = kept;
    };
    const auto capable = args.value("--capable-model");
    const auto efficient = args.value("--efficient-model");
    const auto models = args.values("--model");
    const auto json = args.value("--json");
    // The capable and efficient models count as one form because they fill the same settings
    // object. Giving both makes 1 and passes; --capable-model with --model makes 2 and is refused.
    const int forms = (capable || efficient ? 1 : 0) + (models.empty() ? 0 : 1) + (json ? 1 : 0);
    if (forms == 0)
        throw usageError("Give the workload's strategy with --capable-model, --model or --json.");
    if (forms > 1)
        throw usageError("Use only one of --capable-model/--efficient-model, --model and --json.");
    // The old strategy goes before the JSON form is checked, so a later throw leaves `workload`
    // without one. That does no lasting harm: edit works inside an update that is then not saved,
    // and create has not stored its object yet.
    clear();
    if (capable || efficient) {
        Json settings = Json::object();
        if (capable)
            settings["capable_model"] = *capable;
        if (efficient)
            settings["efficient_model"] = *efficient;
        workload["harness_strategy"] = "vivizavovo";
        workload["vivizavovo_settings"] = settings;
        return;
    }
    if (!models.empty()) {
        Json list = Json::array();
        for (const auto& model : models)
            list.push(model);
        workload["harness_strategy"] = "model_list";
        workload["candidate_models"] = list;
        return;
    }
    Json document;
    try {
        // `json` holds a value here: exactly one form was given, and the other two have returned
        // above.
        document = Json::parse(*json);
    } catch (const JsonError& error) {
        throw usageError(std::string("--json must hold a JSON object: ") + error.what());
    }
    // Exactly one member is required, which also makes front() below valid. An object with both
    // benchmarks and candidate settings is refused instead of one of them being picked.
    if (!document.isObject() || document.size() != 1)
        throw usageError("--json must hold one of vivizavovo_settings, auto_routing_settings or "
                         "benchmarks.");
    const auto& [key, value] = document.toObject().front();
    if (key == "vivizavovo_settings" && value.isObject() && value.find("capable_model")) {
        workload["harness_strategy"] = "vivizavovo";
    } else if (key == "auto_routing_settings" && value.isObject() && value.find("candidates") &&
               value.find("candidates")->isArray()) {
        // An empty candidates array passes, since the check looks only at the entries present.
        for (const auto& candidate : value.find("candidates")->toArray())
            if (!candidate.isObject() || !candidate.find("model"))
                throw usageError("Every classifier candidate needs a model.");
        workload["harness_strategy"] = "classifier";
    } else if (key == "benchmarks" && value.isArray()) {
        // Weights of 60 and 40 pass, while 60 and 30 make 90 and are refused. An empty array is
        // refused too, because its total stays 0.
        long long total = 0;
        for (const auto& item : value.toArray()) {
            const Json* weight = item.find("weight");
            if (!item.find("benchmark_id") || !weight || !weight->isInteger())
                throw usageError("Every benchmark needs a benchmark_id and an integer weight.");
            total += weight->toInteger();
        }
        if (total != 100)
            throw usageError("Benchmark weights must add up to 100.");
        workload["harness_strategy"] = "benchmark";
    } else {
        throw usageError("--json must hold one of vivizavovo_settings, auto_routing_settings or "
                         "benchmarks.");
    }
    workload[key] = value;
}

// Turns "weekly-report" into "Weekly report": only the first letter is raised.
std::string displayName(const std::string& slug) {
    QString name = QString::fromStdString(slug).replace('-', ' ');
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name.toStdString();
}

bool validSlug(const std::string& slug) {
    // The length runs from 1 to 64. The empty test comes first because front() and back() need a
    // character to look at.
    if (slug.empty() || slug.size() > 64 || slug.front() == '-' || slug.back() == '-')
        return false;
    for (char c : slug)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

int show(Run& run, const std::vector<std::string>& words) {
    Args args(words, {}, {"--company"});
    const std::string id = args.required(0, "WORKLOAD_ID");
    const Json state = run.store.read();
    requireSignedIn(run, state);
    for (const auto& workload : state.find("workloads")->toArray())
        if (text(workload, "id") == id) {
            print(workloadReply(workload));
            return 0;
        }
    throw Failure(ExitStatus::failed, "Workload '" + id + "' was not found.");
}

int create(Run& run, const std::vector<std::string>& words) {
    std::set<std::string> options = strategyOptions;
    options.insert("--slug");
    Args args(words, options, {});
    const std::string slug = args.value("--slug").value_or("");
    if (!validSlug(slug))
        throw usageError("--slug takes lower-case letters, digits and single dashes.");
    // For the slug "weekly-report" the id is "wl_weekly_report" and the model
    // "pelm-corvane/weekly-report". Slugs cannot hold underscores, so two different slugs never
    // share an id.
    Json workload =
        Json::object({{"id", "wl_" + QString::fromStdString(slug).replace('-', '_').toStdString()},
                      {"name", displayName(slug)},
                      {"model", "pelm-corvane/" + slug},
                      {"company", false}});
    // Done before the update, so bad strategy options are refused without taking the lock.
    applyStrategy(workload, args);
    run.store.update([&](Json& state) {
        requireSignedIn(run, state);
        // The search for a duplicate shares the update's lock with the push, so two parallel runs
        // cannot both add the same slug.
        for (const auto& existing : state.find("workloads")->toArray())
            if (text(existing, "id") == text(workload, "id"))
                throw Failure(ExitStatus::failed,
                              "A workload named '" + slug + "' already exists.");
        state["workloads"].push(workload);
    });
    print(workloadReply(workload));
    return 0;
}

int edit(Run& run, const std::vector<std::string>& words) {
    Args args(words, strategyOptions, {});
    const std::string id = args.required(0, "WORKLOAD_ID");
    Json edited;
    run.store.update([&](Json& state) {
        requireSignedIn(run, state);
        // The loop takes a reference, so applyStrategy changes the entry inside the state that
        // update is about to save. A copy would lose the edit.
        for (auto& workload : state["workloads"].toArray())
            if (text(workload, "id") == id) {
                if (boolean(workload, "company"))
                    throw Failure(ExitStatus::failed,
                                  "Company workloads are edited by your company's admins.");
                applyStrategy(workload, args);
                // Copied out because the state belongs to the update and the reply is printed
                // after it.
                edited = workload;
                return;
            }
        // Reached only when no id matched; throwing also keeps update from saving an unchanged
        // state.
        throw Failure(ExitStatus::failed, "Workload '" + id + "' was not found.");
    });
    print(workloadReply(edited));
    return 0;
}

} // namespace

int workloads(Run& run, const std::vector<std::string>& words) {
    const auto [name, rest] = subcommand(words);
    if (name == "show")
        return show(run, rest);
    if (name == "benchmarks") {
        Args args(rest, {}, {});
        // The state is read only for the sign-in check; the list itself comes from DemoAccount.
        requireSignedIn(run, run.store.read());
        print(DemoAccount::benchmarks());
        return 0;
    }
    if (name == "vivizavovo-models") {
        Args args(rest, {"--capable"}, {});
        requireSignedIn(run, run.store.read());
        print(DemoAccount::vivizavovoModels(args.value("--capable")));
        return 0;
    }
    if (name == "create")
        return create(run, rest);
    if (name == "edit")
        return edit(run, rest);
    throw noSuchCommand(name);
}

} // namespace Commands

/*
 * Shared helpers that the Corvane subcommands are built from. A command takes its first word with
 * subcommand, reads or updates the stored state through run.store, looks records up in that state,
 * and prints one JSON reply. Lookups hand back pointers into the caller's state, so helpers that
 * change a record are meant to run inside a store update. Errors leave as thrown Failure values
 * instead of return codes. Once a change is stored, agentChanged or connectorsChanged brings the
 * agent's own files in line and then signals a restart.
 */
#include "AgentFiles.h"
#include "Commands.h"
#include "DemoAccount.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Commands {

// Splits {"model", "codex", "--model", "gpt-5"} into "model" and the other three words. The empty
// case has to throw first, because begin() + 1 is valid only when there is at least one word.
Subcommand subcommand(const std::vector<std::string>& words) {
    if (words.empty())
        throw usageError("Missing command.");
    return {words[0], std::vector<std::string>(words.begin() + 1, words.end())};
}

void print(const Json& reply) {
    // The newline is joined on before writing, so the reply goes out as one block. The flush
    // matters when stdout is a pipe: it is then fully buffered, and a waiting reader would see
    // nothing until the buffer fills or the process ends.
    const std::string text = reply.write() + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void printLine(const Json& line) {
    print(line);
}

Failure noSuchCommand(const std::string& word) {
    return usageError("No such command '" + word + "'.");
}

Failure notSignedIn() {
    return Failure(ExitStatus::failed, "Not signed in to Corvane. Run `pelm corvane login`.");
}

// A state without an account, or with an "authenticated" value that is not a boolean, counts as
// signed out.
bool signedIn(const Json& state) {
    const Json* account = state.find("account");
    return account && boolean(*account, "authenticated");
}

// Update callbacks call this before their first edit, so a signed-out run throws with the state
// still as it was read.
void requireSignedIn(const Run&, const Json& state) {
    if (!signedIn(state))
        throw notSignedIn();
}

// Driven by the scenario alone and not by the stored account, so it can throw while signedIn still
// returns true for the same state.
void checkLapse(const Run& run) {
    if (run.scenario.flag("lapsed"))
        throw Failure(ExitStatus::failed,
                      "Not signed in to Corvane: the session expired behind Cloudflare Access. "
                      "Run `pelm corvane login`.");
}

// An empty result can mean that the key is missing, that its value is not a string, or that the
// string is really empty. Callers that treat these cases alike can skip their own checks.
std::string text(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value && value->isString() ? value->toString() : std::string();
}

// Only a JSON true gives true; a missing key, a number or the string "true" gives false.
bool boolean(const Json& object, const char* key) {
    const Json* value = object.find(key);
    return value && value->isBool() && value->toBool();
}

// The state must contain an "account" entry, since it is dereferenced without a check.
Json accountStatus(const Json& state) {
    const Json& account = *state.find("account");
    Json status = Json::object();
    status["origin"] = text(account, "origin");
    status["authenticated"] = boolean(account, "authenticated");
    // The user is reported as null while signed out, even if the state still holds one from an
    // earlier session.
    status["user"] =
        boolean(account, "authenticated") && account.find("user") ? *account.find("user") : Json();
    return status;
}

// The state must hold a "harnesses" array. The pointer refers to the row inside that state, so it
// must not outlive it; null means no row has this id.
const Json* findHarness(const Json& state, const std::string& id) {
    for (const auto& harness : state.find("harnesses")->toArray())
        if (text(harness, "harness") == id)
            return &harness;
    return nullptr;
}

// Overload for update callbacks: writing through the returned pointer changes the row in the state
// itself.
Json* findHarness(Json& state, const std::string& id) {
    for (auto& harness : state["harnesses"].toArray())
        if (text(harness, "harness") == id)
            return &harness;
    return nullptr;
}

// A harness without a key_id arrives here as an empty id, which matches no key that has an id, so
// the result is null and not an error.
const Json* findKey(const Json& state, const std::string& id) {
    for (const auto& key : state.find("keys")->toArray())
        if (text(key, "id") == id)
            return &key;
    return nullptr;
}

// Takes null so that the result of findKey can be passed straight in. A key with prefix "sk_cv_"
// and last four "x7Qa" becomes "sk_cv_…x7Qa".
std::string maskedKey(const Json* key) {
    if (!key)
        return std::string();
    return text(*key, "prefix") + "\u2026" + text(*key, "last_four");
}

// The gateway address the agents are pointed at: the gateway variable as given, else the
// product's base URL with "/v1", else the demo deployment's.
std::string endpoint() {
    // An unset variable, an empty one and one made up of slashes all come out empty, so each falls
    // through to the next choice.
    auto trimmed = [](const char* name) {
        const char* value = std::getenv(name);
        std::string url = value ? value : "";
        while (!url.empty() && url.back() == '/')
            url.pop_back();
        return url;
    };
    // The gateway is used as given apart from its trailing slashes; no "/v1" is added to it.
    if (std::string gateway = trimmed("LLM_GATEWAY_BASE_URL"); !gateway.empty())
        return gateway;
    if (std::string base = trimmed("PELM_CORVANE_BASE_URL"); !base.empty())
        return base.size() >= 3 && base.compare(base.size() - 3, 3, "/v1") == 0 ? base
                                                                                : base + "/v1";
    return "https://gateway.corvane.pelm.test/v1";
}

// Merges the stored rows with what the scenario overrides. The model, endpoint, api_key and error
// fields are left out when they don't apply, instead of being set to null or empty.
Json harnessRows(const Run& run, const Json& state) {
    Json rows = Json::array();
    const auto managed = run.scenario.list("model_managed_by_app");
    for (const auto& harness : state.find("harnesses")->toArray()) {
        const std::string id = text(harness, "harness");
        Json row = Json::object();
        row["harness"] = id;
        row["name"] = text(harness, "name");
        row["installed"] = boolean(harness, "installed");
        const bool connected = boolean(harness, "connected");
        row["connected"] = connected;
        if (!text(harness, "model").empty())
            row["model"] = text(harness, "model");
        if (connected) {
            row["endpoint"] = endpoint();
            // A connected harness whose key_id names no known key still gets its endpoint, but no
            // api_key field.
            const Json* key = findKey(state, text(harness, "key_id"));
            if (key)
                row["api_key"] = maskedKey(key);
        }
        row["model_managed_by_app"] =
            std::find(managed.begin(), managed.end(), id) != managed.end();
        if (auto error = run.scenario.entry("harness_errors", id))
            row["error"] = *error;
        rows.push(row);
    }
    return rows;
}

// Expects the state as it stands after the update, because the key, and with it the text written
// to the agent's files, is read from the stored row.
void agentChanged(const Run& run, const Json& state, const std::string& harness) {
    const Json* row = findHarness(state, harness);
    if (!row)
        return;
    // Like the real CLI, a signal only follows a change of what the agent loads.
    bool changed = true;
    // With file writing switched off there is nothing to compare, so the change counts as real and
    // the signal still goes out.
    if (writesAgentFiles(run))
        changed =
            AgentFiles::rewrite(*row, maskedKey(findKey(state, text(*row, "key_id"))), endpoint());
    if (changed && !run.scenario.flag("no_restart_signals"))
        AgentFiles::signalRestart(harness);
}

void connectorsChanged(const Run& run, const std::string& harness, bool enabled) {
    bool changed = true;
    if (writesAgentFiles(run)) {
        // readlink does not add a terminating zero. The zeroed buffer, read one byte short of its
        // size, leaves room for one even when the path fills it.
        char self[4096] = {};
        const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
        // readlink returns -1 on failure, and then the program name from the run is used instead
        // of the resolved path.
        changed = AgentFiles::connectors(harness, enabled, n > 0 ? std::string(self) : run.program);
    }
    if (changed && !run.scenario.flag("no_restart_signals"))
        AgentFiles::signalRestart(harness);
}

Json workloadReply(const Json& workload) {
    Json reply = Json::object();
    // Copies the fields except "company", the marker strategySet uses to choose an option's kind.
    for (const auto& [name, value] : workload.toObject())
        if (name != "company")
            reply[name] = value;
    return reply;
}

Json strategySet(const Json& state, const std::string& harnessId) {
    const Json* harness = findHarness(state, harnessId);
    // An unknown harness and one without a workload both give an empty id, which marks the global
    // settings as the current option.
    const std::string current = harness ? text(*harness, "workload") : std::string();
    Json options = Json::array();
    options.push(Json::object(
        {{"kind", "global_settings"}, {"name", "Coding default"}, {"current", current.empty()}}));
    std::string currentName;
    bool companyRequired = false;
    for (const auto& workload : state.find("workloads")->toArray()) {
        const bool company = boolean(workload, "company");
        const std::string id = text(workload, "id");
        if (id == current)
            currentName = text(workload, "name");
        options.push(Json::object({{"kind", company ? "company_workload" : "workload"},
                                   {"id", id},
                                   {"name", text(workload, "name")},
                                   {"model", text(workload, "model")},
                                   {"current", id == current}}));
    }
    // If the stored workload id matches no listed workload, the source is still
    // "api_key_workload", with an empty name and no option marked current.
    Json applied = current.empty()
                       ? Json::object({{"source", "global_settings"}, {"name", "Global settings"}})
                       : Json::object({{"source", "api_key_workload"}, {"name", currentName}});
    return Json::object({{"applied", applied},
                         {"options", options},
                         {"company_workloads_required", companyRequired}});
}

Json usageReply(const Json& state, int days, const std::string& end, const std::string& harness,
                const std::string& by) {
    DemoAccount::UsageQuery query;
    query.days = days;
    // Without an end date query.end is left untouched, and usage falls back to today for an
    // invalid date. A given text must parse as a real calendar day: "2025-02-30" yields an invalid
    // date and so the usage error.
    if (!end.empty()) {
        query.end = QDate::fromString(QString::fromStdString(end), Qt::ISODate);
        if (!query.end.isValid())
            throw usageError("'" + end + "' is not a date of the form YYYY-MM-DD for --end.");
    }
    // An empty name must stay unset. Once the optional holds a value, usage filters by it and
    // groups by model, and an empty id would match no profile.
    if (!harness.empty())
        query.harness = harness;
    query.by = by;
    return DemoAccount::usage(state, query);
}

// Adds the key to the caller's state and returns its id and secret. The record keeps the prefix,
// the last four characters and a digest, so the full secret can't be read back from the state
// later.
std::pair<std::string, std::string> createKey(Json& state, const std::string& name) {
    const std::string secret =
        "sk_cv_" + randomText(40, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    const std::string id = "key_" + randomText(12, "0123456789abcdef");
    state["keys"].push(
        Json::object({{"id", id},
                      {"name", name},
                      {"prefix", "sk_cv_"},
                      {"last_four", secret.substr(secret.size() - 4)},
                      {"secret_sha256", secretDigest(secret)},
                      {"locked", false},
                      {"created_at", DemoAccount::today().toString(Qt::ISODate).toStdString()}}));
    return {id, secret};
}

std::string randomText(int length, const std::string& alphabet) {
    std::string text;
    // bounded(n) gives 0 to n - 1, so the index stays inside the alphabet, which must not be
    // empty. The system generator draws on the operating system's randomness, which matters
    // because key secrets are made here.
    for (int i = 0; i < length; ++i)
        text += alphabet[QRandomGenerator::system()->bounded(static_cast<int>(alphabet.size()))];
    return text;
}

// Equal secrets give equal lower-case hex text, which lets connect find a key by plain string
// comparison. Changing the form would stop stored digests from matching.
std::string secretDigest(const std::string& secret) {
    return QCryptographicHash::hash(QByteArray::fromStdString(secret), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// An environment variable that is set but empty counts as not set, while any other text, even "0",
// turns file writing off.
bool writesAgentFiles(const Run& run) {
    const char* skip = std::getenv("PELM_STANDIN_NO_AGENT_FILES");
    return !(skip && *skip) && !run.scenario.flag("no_agent_files");
}

// Taken in UTC, so the text ends in "Z" and does not depend on the computer's time zone.
std::string isoNow() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
}

} // namespace Commands

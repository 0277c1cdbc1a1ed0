#pragma once

#include "Failure.h"
#include "Scenario.h"
#include "StateStore.h"
#include "platform/Json.h"

#include <string>
#include <vector>

// One run of the stand-in: the command's words after "corvane" and where its state lives.
struct Run {
    std::vector<std::string> words;
    bool json = true;
    StateStore& store;
    const Scenario& scenario;
    std::string program; // argv[0], named in the agents' connector settings
};

namespace Commands {

// Answers the run; returns the exit status (failures are thrown as Failure).
int dispatch(Run& run);

// Each group answers the words after its own name.
int account(Run& run, const std::vector<std::string>& words);
int login(Run& run, const std::vector<std::string>& words, bool connectors);
int configure(Run& run, const std::vector<std::string>& words);
int updateHarness(Run& run, const std::vector<std::string>& words);
int keys(Run& run, const std::vector<std::string>& words);
int workloads(Run& run, const std::vector<std::string>& words);
int agent(Run& run, const std::vector<std::string>& words);
int sync(Run& run, const std::vector<std::string>& words);
int connectors(Run& run, const std::vector<std::string>& words);
int app(Run& run, const std::vector<std::string>& words);
// The MCP connectors bridge on standard input and output, until its input ends.
int bridge(Run& run, const std::vector<std::string>& words);
int gateway(Run& run, const std::vector<std::string>& words);
// `pelm update`, the CLI's own update.
int update(Run& run, const std::vector<std::string>& words);
// Whether `pelm update` has run in this state.
bool cliUpdated(const Json& state);

// The help text of a group ("" for the top level), in the layout a click-style CLI prints.
std::string helpText(const Scenario& scenario, const std::string& group);

// Shared pieces.
// A group's words split into the command's name and its own words; no name is a usage error.
struct Subcommand {
    std::string name;
    std::vector<std::string> rest;
};
Subcommand subcommand(const std::vector<std::string>& words);
void print(const Json& reply);
void printLine(const Json& line); // one JSON line, flushed at once
Failure noSuchCommand(const std::string& word);
Failure notSignedIn();
void requireSignedIn(const Run& run, const Json& state);
bool signedIn(const Json& state);
// The lapse text a usage read fails with when the scenario says the sign-in lapsed.
void checkLapse(const Run& run);
Json accountStatus(const Json& state);
Json harnessRows(const Run& run, const Json& state);
Json* findHarness(Json& state, const std::string& id);
const Json* findHarness(const Json& state, const std::string& id);
const Json* findKey(const Json& state, const std::string& id);
std::string maskedKey(const Json* key);
std::string endpoint();
std::string text(const Json& object, const char* key);
bool boolean(const Json& object, const char* key);
// Rewrites the launch files of the harness and leaves the restart signal.
void agentChanged(const Run& run, const Json& state, const std::string& harness);
// Adds or removes the connectors bridge in the harness's MCP settings and leaves the signal.
void connectorsChanged(const Run& run, const std::string& harness, bool enabled);
Json strategySet(const Json& state, const std::string& harness);
Json workloadReply(const Json& workload);
Json usageReply(const Json& state, int days, const std::string& end, const std::string& harness,
                const std::string& by);
std::string isoNow();
// Letters drawn at random from the alphabet.
std::string randomText(int length, const std::string& alphabet);
// The hex SHA-256 a key's secret is kept as.
std::string secretDigest(const std::string& secret);
// Whether agent files are rewritten (tests may turn that off for the run or the scenario).
bool writesAgentFiles(const Run& run);
// Adds a new key to the state; returns its id and its secret (kept only as a digest).
std::pair<std::string, std::string> createKey(Json& state, const std::string& name);

} // namespace Commands

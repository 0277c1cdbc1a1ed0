/*
 * Loads a JSON object of test switches and answers questions about it: typed lookups by name, the
 * rules that fit a run's words, and which commands count as missing. load() picks the source and
 * rejects text that is not an object, so document_ holds an object whenever a lookup runs. A
 * lookup of an absent name, or of a value of another type, gives a fallback or an empty result
 * instead of an error. matching() and lacks() compare commands word by word from the front. After
 * updateCLI() has set updated_, old() and lacks() both answer false.
 */
#include "Scenario.h"

#include "Failure.h"
#include "StateStore.h"

#include <cstdlib>
#include <sstream>

namespace {

// Joins the first count words with single spaces, or all of them when there are fewer:
// "configure", "connect", "codex" with count 2 gives "configure connect".
std::string joined(const std::vector<std::string>& words, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count && i < words.size(); ++i) {
        if (i)
            text += ' ';
        text += words[i];
    }
    return text;
}

} // namespace

Scenario Scenario::load(const std::string& stateFolder) {
    Scenario scenario;
    std::string text;
    std::string origin;
    const char* variable = std::getenv("PELM_STANDIN_SCENARIO");
    if (variable && *variable) {
        std::string value = variable;
        // The first character that is not a space, tab or newline tells a document from a path:
        // {"old_cli": true} is parsed in place, while old.json is opened as a file. A value of
        // blanks alone counts as a path.
        std::size_t first = value.find_first_not_of(" \t\n");
        if (first != std::string::npos && value[first] == '{') {
            text = value;
            origin = "PELM_STANDIN_SCENARIO";
        } else {
            origin = value;
            // A path given in the variable must be readable, whereas the default file below is
            // optional: without it the scenario stays an empty object and no switch is set.
            if (!readFile(value, text))
                throw Failure(ExitStatus::failed, "Scenario file " + value + " is missing.");
        }
    } else {
        origin = stateFolder + "/scenario.json";
        if (!readFile(origin, text))
            return scenario;
    }
    try {
        Json document = Json::parse(text);
        // Valid JSON such as [] or 3 becomes the same JsonError as a syntax error, so one catch
        // reports both with their origin.
        if (!document.isObject())
            throw JsonError("not an object");
        scenario.document_ = document;
    } catch (const JsonError& error) {
        throw Failure(ExitStatus::failed,
                      "Scenario " + origin + " is not a JSON object: " + error.what());
    }
    return scenario;
}

// A value of another type, such as 1 or "true", reads as false.
bool Scenario::flag(const char* name) const {
    const Json* value = document_.find(name);
    return value && value->isBool() && value->toBool();
}

double Scenario::number(const char* name, double fallback) const {
    const Json* value = document_.find(name);
    return value && value->isNumber() ? value->toDouble() : fallback;
}

std::optional<std::string> Scenario::text(const char* name) const {
    const Json* value = document_.find(name);
    if (value && value->isString())
        return value->toString();
    return std::nullopt;
}

std::vector<std::string> Scenario::list(const char* name) const {
    std::vector<std::string> result;
    const Json* value = document_.find(name);
    if (!value)
        return result;
    if (value->isString())
        result.push_back(value->toString());
    // Items that are not strings are dropped without an error.
    if (value->isArray())
        for (const auto& item : value->toArray())
            if (item.isString())
                result.push_back(item.toString());
    return result;
}

std::optional<std::string> Scenario::entry(const char* name, const std::string& key) const {
    const Json* value = document_.find(name);
    if (!value || !value->isObject())
        return std::nullopt;
    const Json* item = value->find(key);
    if (item && item->isString())
        return item->toString();
    return std::nullopt;
}

std::vector<Scenario::Rule> Scenario::matching(const std::vector<std::string>& words) const {
    std::vector<Rule> result;
    const Json* rules = document_.find("rules");
    if (!rules || !rules->isArray())
        return result;
    int index = 0;
    for (const auto& item : rules->toArray()) {
        // Counted from 1 and before any skip, so index is the entry's place in the array: if the
        // second of three entries is the one that matches, its index is 2.
        ++index;
        if (!item.isObject())
            continue;
        const Json* command = item.find("command");
        if (!command || !command->isString())
            continue;
        std::istringstream split(command->toString());
        std::vector<std::string> ruleWords;
        for (std::string word; split >> word;)
            ruleWords.push_back(word);
        // Whole words are compared, so a rule for "configure model" does not match a run of
        // "configure models". A blank command splits into no words and therefore matches any run.
        if (ruleWords.size() > words.size() ||
            joined(words, ruleWords.size()) != joined(ruleWords, ruleWords.size()))
            continue;
        Rule rule;
        rule.index = index;
        rule.command = command->toString();
        if (const Json* harness = item.find("harness"); harness && harness->isString()) {
            bool named = false;
            for (const auto& word : words)
                named = named || word == harness->toString();
            if (!named)
                continue;
            rule.harness = harness->toString();
        }
        // Stays unset when absent or not an integer, so that a caller can tell a missing status
        // from 0.
        if (const Json* status = item.find("status"); status && status->isInteger())
            rule.status = static_cast<int>(status->toInteger());
        if (const Json* message = item.find("message"); message && message->isString())
            rule.message = message->toString();
        if (const Json* output = item.find("output"); output && output->isString())
            rule.output = output->toString();
        if (const Json* times = item.find("times"); times && times->isInteger())
            rule.times = static_cast<int>(times->toInteger());
        if (const Json* delay = item.find("delay_seconds"); delay && delay->isNumber())
            rule.delaySeconds = delay->toDouble();
        result.push_back(rule);
    }
    return result;
}

bool Scenario::old() const {
    return !updated_ && (flag("old_cli") || !list("missing_commands").empty());
}

bool Scenario::lacks(const std::vector<std::string>& words) const {
    if (updated_)
        return false;
    std::vector<std::string> missing = list("missing_commands");
    if (flag("old_cli")) {
        // Each entry hides the commands beneath it, because the test below is by prefix:
        // "connectors" also covers "connectors list", while "app snapshot" leaves other "app"
        // commands in place.
        for (const char* command : {"app snapshot", "configure models", "configure model",
                                    "account logout", "connectors", "workloads", "agent"})
            missing.push_back(command);
    }
    for (const auto& command : missing) {
        std::istringstream split(command);
        std::vector<std::string> commandWords;
        for (std::string word; split >> word;)
            commandWords.push_back(word);
        // An entry of blanks is passed over, since its empty prefix would otherwise match any run
        // and make the whole CLI seem missing.
        if (!commandWords.empty() && commandWords.size() <= words.size() &&
            joined(words, commandWords.size()) == joined(commandWords, commandWords.size()))
            return true;
    }
    return false;
}

#pragma once

#include "platform/Json.h"

#include <optional>
#include <string>
#include <vector>

// Switches that make the stand-in misbehave for tests. Read from $PELM_STANDIN_SCENARIO (a JSON
// document, or the path of a file holding one), else from "scenario.json" in the state folder.
class Scenario {
public:
    static Scenario load(const std::string& stateFolder);

    const Json& document() const { return document_; }

    bool flag(const char* name) const;
    double number(const char* name, double fallback = 0) const;
    std::optional<std::string> text(const char* name) const;
    // A list of strings under the name (a single string counts as a list of one).
    std::vector<std::string> list(const char* name) const;
    // The value under "name"."key" when "name" is an object.
    std::optional<std::string> entry(const char* name, const std::string& key) const;

    // Rules: {"command": "configure connect", "harness": "codex", "status": 1,
    // "message": "...", "times": 3, "delay_seconds": 1}. A rule matches when its command words
    // begin the run's words and its harness (if any) is among them. With "output" the run prints
    // that text as it stands in place of its reply and exits with "status" (default 0).
    struct Rule {
        int index = 0;
        std::string command;
        std::optional<std::string> harness;
        std::optional<int> status;
        std::string message;
        std::optional<std::string> output;
        std::optional<int> times;
        double delaySeconds = 0;
    };
    std::vector<Rule> matching(const std::vector<std::string>& words) const;

    // Whether the command (its words, e.g. "app snapshot") is missing from this CLI.
    bool lacks(const std::vector<std::string>& words) const;
    // Whether this CLI lacks any command.
    bool old() const;
    // After `pelm update`: no command is missing any more.
    void updateCLI() { updated_ = true; }

private:
    Json document_ = Json::object();
    bool updated_ = false;
};

#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The words of one command after its group and name: options ("--name value" or "--name=value"),
// flags, and positional words. Unknown options are usage errors, as a click-style CLI answers.
class Args {
public:
    Args(std::vector<std::string> words, std::set<std::string> valueOptions,
         std::set<std::string> flags);

    bool flag(const std::string& name) const { return flags_.count(name) > 0; }
    std::optional<std::string> value(const std::string& name) const;
    std::vector<std::string> values(const std::string& name) const;
    std::optional<int> integer(const std::string& name) const;
    std::vector<int> integers(const std::string& name) const;
    const std::vector<std::string>& positional() const { return positional_; }
    // The one positional word, or a usage error naming what is missing.
    std::string required(std::size_t index, const std::string& what) const;

private:
    std::multimap<std::string, std::string> values_;
    std::vector<std::string> order_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
};

int parseInteger(const std::string& text, const std::string& option);

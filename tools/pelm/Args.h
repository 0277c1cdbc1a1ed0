#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The words of one command after its group and name: options ("--name value" or "--name=value"),
// flags, and positional words, read by QCommandLineParser. Unknown options are usage errors
// ("No such option: --name"), as a click-style CLI answers.
class Args {
public:
    Args(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
         const std::set<std::string>& flags);

    // The options in front of a command: the first positional word and every word after it are
    // left as positional words, unread.
    static Args leading(const std::vector<std::string>& words,
                        const std::set<std::string>& valueOptions,
                        const std::set<std::string>& flags);

    bool flag(const std::string& name) const { return flags_.count(name) > 0; }
    std::optional<std::string> value(const std::string& name) const;
    std::vector<std::string> values(const std::string& name) const;
    std::optional<int> integer(const std::string& name) const;
    std::vector<int> integers(const std::string& name) const;
    const std::vector<std::string>& positional() const { return positional_; }
    // The one positional word, or a usage error naming what is missing.
    std::string required(std::size_t index, const std::string& what) const;

private:
    Args(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
         const std::set<std::string>& flags, bool leadingOnly);

    std::map<std::string, std::vector<std::string>> values_;
    std::set<std::string> flags_;
    std::vector<std::string> positional_;
};

int parseInteger(const std::string& text, const std::string& option);

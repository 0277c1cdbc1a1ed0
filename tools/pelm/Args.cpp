#include "Args.h"

#include "Failure.h"

#include <charconv>

Args::Args(std::vector<std::string> words, std::set<std::string> valueOptions,
           std::set<std::string> flags) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word.rfind("--", 0) != 0) {
            if (!optionsEnded && word.size() > 1 && word[0] == '-' && word != "-")
                throw usageError("No such option: " + word);
            positional_.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        const auto equals = word.find('=');
        const std::string name = word.substr(0, equals);
        if (valueOptions.count(name)) {
            std::string value;
            if (equals != std::string::npos) {
                value = word.substr(equals + 1);
            } else {
                if (i + 1 >= words.size())
                    throw usageError("Option '" + name + "' requires an argument.");
                value = words[++i];
            }
            values_.emplace(name, value);
            order_.push_back(name);
        } else if (flags.count(name) && equals == std::string::npos) {
            flags_.insert(name);
        } else {
            throw usageError("No such option: " + name);
        }
    }
}

std::optional<std::string> Args::value(const std::string& name) const {
    auto range = values_.equal_range(name);
    if (range.first == range.second)
        return std::nullopt;
    return std::prev(range.second)->second;
}

std::vector<std::string> Args::values(const std::string& name) const {
    std::vector<std::string> result;
    auto range = values_.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        result.push_back(it->second);
    return result;
}

int parseInteger(const std::string& text, const std::string& option) {
    int result = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (error != std::errc() || end != text.data() + text.size())
        throw usageError("'" + text + "' is not a valid integer for " + option + ".");
    return result;
}

std::optional<int> Args::integer(const std::string& name) const {
    auto text = value(name);
    if (!text)
        return std::nullopt;
    return parseInteger(*text, name);
}

std::vector<int> Args::integers(const std::string& name) const {
    std::vector<int> result;
    for (const auto& text : values(name))
        result.push_back(parseInteger(text, name));
    return result;
}

std::string Args::required(std::size_t index, const std::string& what) const {
    if (index >= positional_.size())
        throw usageError("Missing argument '" + what + "'.");
    return positional_[index];
}

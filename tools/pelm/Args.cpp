#include "Args.h"

#include "Failure.h"

#include <QCommandLineParser>
#include <charconv>

namespace {

QString bare(const std::string& option) {
    return QString::fromStdString(option).remove(0, option.rfind("--", 0) == 0 ? 2 : 0);
}

} // namespace

Args::Args(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
           const std::set<std::string>& flags)
    : Args(words, valueOptions, flags, false) {}

Args Args::leading(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
                   const std::set<std::string>& flags) {
    return Args(words, valueOptions, flags, true);
}

Args::Args(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
           const std::set<std::string>& flags, bool leadingOnly) {
    QCommandLineParser parser;
    if (leadingOnly)
        parser.setOptionsAfterPositionalArgumentsMode(
            QCommandLineParser::ParseAsPositionalArguments);
    for (const std::string& name : valueOptions)
        parser.addOption(QCommandLineOption(bare(name), QString(), QStringLiteral("value")));
    for (const std::string& name : flags)
        parser.addOption(QCommandLineOption(bare(name)));
    QStringList arguments{QStringLiteral("pelm")}; // the parser skips the program's name
    for (const std::string& word : words)
        arguments << QString::fromStdString(word);
    if (!parser.parse(arguments)) {
        // A single-dash word is read as short options, so "-x" names "x" as click does.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty()) {
            const QString& name = unknown.first();
            throw usageError("No such option: " +
                             (name.size() == 1 ? "-" + name : "--" + name).toStdString());
        }
        throw usageError(parser.errorText().toStdString());
    }
    for (const std::string& name : valueOptions)
        for (const QString& value : parser.values(bare(name)))
            values_[name].push_back(value.toStdString());
    for (const std::string& name : flags)
        if (parser.isSet(bare(name)))
            flags_.insert(name);
    for (const QString& word : parser.positionalArguments())
        positional_.push_back(word.toStdString());
}

std::optional<std::string> Args::value(const std::string& name) const {
    auto found = values_.find(name);
    if (found == values_.end() || found->second.empty())
        return std::nullopt;
    return found->second.back();
}

std::vector<std::string> Args::values(const std::string& name) const {
    auto found = values_.find(name);
    return found == values_.end() ? std::vector<std::string>() : found->second;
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

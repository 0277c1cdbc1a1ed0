/*
 * Compares a fixed table of needed subcommands with what the CLI prints as help. missing walks the
 * table, has commands parse the text of each group, and reports the differences in table order.
 */
#include "cli/CLICapabilities.h"

const std::vector<CLICapabilities::Group>& CLICapabilities::required() {
    static const std::vector<Group> groups{
        {QStringLiteral("configure"),
         {QStringLiteral("list"), QStringLiteral("connect"), QStringLiteral("models"),
          QStringLiteral("model")}},
        {QStringLiteral("account"),
         {QStringLiteral("status"), QStringLiteral("usage"), QStringLiteral("login"),
          QStringLiteral("logout")}},
        {QStringLiteral("keys"), {QStringLiteral("list"), QStringLiteral("create")}},
    };
    return groups;
}

std::set<QString> CLICapabilities::commands(const QString& helpText) {
    std::set<QString> found;
    bool inSection = false;
    for (const QString& line : helpText.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Commands:"))) {
            inSection = true;
            continue;
        }
        if (!inSection)
            continue;
        // Exactly two leading spaces mark an entry, whose first word is the name: "  list   Show
        // all" yields list. Deeper indentation is a wrapped description, and its words must not be
        // taken for commands.
        if (line.startsWith(QLatin1String("  ")) && !line.startsWith(QLatin1String("   "))) {
            const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (!words.isEmpty())
                found.insert(words.first());
            continue;
        }
        QString rest = line;
        rest.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
        if (rest.isEmpty())
            inSection = false;
    }
    return found;
}

QStringList CLICapabilities::missing(const std::map<QString, QString>& helpTexts) {
    QStringList result;
    for (const Group& group : required()) {
        auto text = helpTexts.find(group.group);
        // A group with no help text parses as empty, so its whole list of subcommands is reported
        // missing.
        const std::set<QString> listed =
            commands(text != helpTexts.end() ? text->second : QString());
        for (const QString& command : group.commands)
            if (!listed.count(command))
                result.append(group.group + QLatin1Char(' ') + command);
    }
    return result;
}

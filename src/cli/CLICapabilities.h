#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <set>
#include <utility>
#include <vector>

// The subcommands the application relies on, checked against the CLI's help texts.
namespace CLICapabilities {

struct Group {
    QString group;
    QStringList commands;
};
const std::vector<Group>& required();

// The subcommands listed in the "Commands:" section of one help text.
std::set<QString> commands(const QString& helpText);
// "group subcommand" for each required subcommand the help texts (by group) lack, in order.
QStringList missing(const std::map<QString, QString>& helpTexts);

} // namespace CLICapabilities

/*
 * Reads command names out of CLI help text and reports which commands the app needs are absent
 * from it. commands() parses one help page; missing() takes pages keyed by command group and
 * answers with "group command" names.
 */
#include "cli/CLICapabilities.h"

#include <gtest/gtest.h>

TEST(CLICapabilities, ReadsTheCommandsSection) {
    // Exactly two leading spaces mark a command. Other indents are passed over, and a line of only
    // white space ends the section.
    const QString help = "Usage: pelm corvane configure [OPTIONS] COMMAND\n"
                         "  connect   not a command: before the section\n"
                         "\n"
                         "Commands:\n"
                         "  connect     Connect harnesses.\n"
                         "  list        List harnesses and their state,\n"
                         "              continued on a deeper line.\n"
                         "   wrapped    three spaces: a continuation\n"
                         " one          one space\n"
                         "  model       Choose a model.\n"
                         "\t\n"
                         "  models      After a blank line: not read.\n";
    EXPECT_EQ(CLICapabilities::commands(help), (std::set<QString>{"connect", "list", "model"}));
    EXPECT_EQ(CLICapabilities::commands("  list  no section\n"), std::set<QString>{});
    // An unindented line does not end the section, so b is still read; the blank line does, so c
    // is not.
    EXPECT_EQ(CLICapabilities::commands("Commands:\n  a\nno indent\n  b\n\n  c\n"),
              (std::set<QString>{"a", "b"}));
}

TEST(CLICapabilities, Missing) {
    EXPECT_EQ(CLICapabilities::missing({}),
              (QStringList{"configure list", "configure connect", "configure models",
                           "configure model", "account status", "account usage", "account login",
                           "account logout", "keys list", "keys create"}));
    // Extra commands such as "lock" do no harm, and the order within a page does not matter.
    const std::map<QString, QString> texts{
        {"configure", "Commands:\n  connect  x\n  list  x\n  model  x\n  models  x\n"},
        {"account", "Commands:\n  status\n  usage\n  login\n"},
        {"keys", "Commands:\n  create\n  list\n  lock\n"},
    };
    EXPECT_EQ(CLICapabilities::missing(texts), QStringList{"account logout"});
}

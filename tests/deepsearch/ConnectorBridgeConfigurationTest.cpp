/*
 * Checks how the command that starts the bridge is picked from two configuration files in a home
 * folder. One test adds to the same home step by step, so each check builds on the files written
 * before it: no file, then one without a fitting entry beside one with it, then the second spoilt.
 */
#include "deepsearch/ConnectorBridgeConfiguration.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ConnectorBridgeConfiguration, TheFirstQualifyingEntryOfTheTwoFiles) {
    const QString home = TestEnvironment::home();
    EXPECT_FALSE(ConnectorBridgeConfiguration::find(home));
    const QString program = home + "/bin/pelm";
    write(program, "#!/bin/sh\n");
    // The owner's execute bit is what sets this file apart from the plain one, which exists too
    // but can't be run.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    const QString notExecutable = home + "/bin/plain";
    write(notExecutable, "");
    // Pi's file has only entries that do not qualify, so Claude Code's file answers.
    write(home + "/.pi/agent/mcp.json",
          ("{\"mcpServers\": {\"short\": {\"command\": \"" + program +
           "\", \"args\": [\"corvane\", \"connectors\"]}, \"plain\": {\"command\": \"" +
           notExecutable + "\", \"args\": [\"corvane\", \"connectors\", \"bridge\"]}}}")
              .toUtf8());
    // The entry "other" is a number and must be passed over without ending the search. The extra
    // argument after the three expected words does no harm and is kept in the result.
    write(home + "/.claude.json",
          ("{\"mcpServers\": {\"other\": 3, \"corvane\": {\"type\": \"stdio\", \"command\": \"" +
           program + "\", \"args\": [\"corvane\", \"connectors\", \"bridge\", \"--v\"]}}}")
              .toUtf8());
    // The result is written with each slash as "\/", and it holds args and command but not the
    // entry's type.
    const QString escaped = QString(program).replace("/", "\\/");
    EXPECT_EQ(ConnectorBridgeConfiguration::find(home),
              "{\"args\":[\"corvane\",\"connectors\",\"bridge\",\"--v\"],\"command\":\"" + escaped +
                  "\"}");
    // Text that isn't JSON counts as no entries and raises no error; the other file is still there
    // but still has none that fits.
    write(home + "/.claude.json", "not json");
    EXPECT_FALSE(ConnectorBridgeConfiguration::find(home));
}

} // namespace

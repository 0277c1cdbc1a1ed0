/*
 * Pins the exact text ExecLine builds for desktop entries and systemd units, whose escaping rules
 * differ.
 */
#include "platform/ExecLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ExecLine, DesktopExecQuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(ExecLine::desktopExec({"/opt/corvane/CorvaneMenuBar"}, {"%u"}),
              "/opt/corvane/CorvaneMenuBar %u");
    EXPECT_EQ(ExecLine::desktopExec({"/home/a b/100%/Corvane"}), R"("/home/a b/100%%/Corvane")");
    // Inside quotes \ becomes \\, and the file's own escaping doubles both again.
    EXPECT_EQ(ExecLine::desktopExec({R"(/x/"q"$`\y)"}), R"("/x/\\"q\\"\\$\\`\\\\y")");
}

TEST(ExecLine, SystemdExecKeepsSpecifiersAndVariablesLiteral) {
    // Percent and dollar signs are doubled, while the quote and the backslash each gain just one
    // backslash.
    EXPECT_EQ(ExecLine::systemdExec({"/home/a b/100%/$HOME/C\"x\\"}),
              R"("/home/a b/100%%/$$HOME/C\"x\\")");
}

} // namespace

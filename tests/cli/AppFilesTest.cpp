/*
 * Checks that the state directory override is used as it stands, less a trailing slash, that an
 * XDG data home gains the product subfolders, and that a relative value in either yields the
 * default under home.
 */
#include "cli/AppFiles.h"

#include <gtest/gtest.h>

TEST(AppFiles, Directory) {
    EXPECT_EQ(AppFiles::directory("/home/u", {}), "/home/u/.local/share/Pelm/Corvane/App");
    EXPECT_EQ(AppFiles::directory("/home/u", {{"XDG_DATA_HOME", "/data"}}),
              "/data/Pelm/Corvane/App");
    EXPECT_EQ(AppFiles::directory("/home/u", {{"XDG_DATA_HOME", "relative"}}),
              "/home/u/.local/share/Pelm/Corvane/App");
    EXPECT_EQ(AppFiles::directory("/home/u", {{"PELM_CORVANE_STATE_DIR", "/state/"}}), "/state");
    EXPECT_EQ(AppFiles::directory("/home/u", {{"PELM_CORVANE_STATE_DIR", "state"}}),
              "/home/u/.local/share/Pelm/Corvane/App");
}

/*
 * Pins the stored JSON form of a layout: compact text with its keys in alphabetical order, which
 * decodes back to an equal value.
 */
#include "usage/HarnessLayout.h"

#include <gtest/gtest.h>

namespace {

TEST(HarnessLayout, RoundTripsAndOrderMatters) {
    const HarnessLayout layout{{"codex", "claude-code", "vistrel"}, {"pi"}};
    EXPECT_EQ(HarnessLayout::decoded(layout.encoded()), layout);
    EXPECT_EQ(layout.encoded(), R"({"idle":["pi"],"order":["codex","claude-code","vistrel"]})");
    EXPECT_NE(layout, (HarnessLayout{{"claude-code", "codex", "vistrel"}, {"pi"}}));
    EXPECT_EQ(HarnessLayout::decoded(R"({"order":[],"idle":[]})"), HarnessLayout{});
}

TEST(HarnessLayout, UnreadableStoredFormsAreNoLayout) {
    // In turn: a missing key, a string in place of an array, a non-string element, an array as
    // root, empty text, cut-off text, and keys in the wrong case.
    for (const char* bytes :
         {R"({"order":["a"]})", R"({"idle":[],"order":"a"})", R"({"idle":[1],"order":[]})",
          R"(["a"])", "", "{", R"({"Order":[],"Idle":[]})"})
        EXPECT_EQ(HarnessLayout::decoded(bytes), std::nullopt) << bytes;
}

} // namespace

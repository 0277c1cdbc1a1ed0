/*
 * Checks the pure functions behind the preview mode: reading its options, timing its key script
 * and naming burst pictures. Nothing is shown on screen.
 */
#include "commandbar/CommandBarPreview.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace CommandBarPreview;

TEST(CommandBarPreview, OptionsFallBackWhenUnreadable) {
    const Options plain = parse({"app", "--command-bar-preview"});
    EXPECT_FALSE(plain.snapshot);
    EXPECT_EQ(plain.delay, 2.5);
    EXPECT_EQ(plain.burst, 1);
    EXPECT_FALSE(plain.light || plain.dark);

    // Keys are split at commas and empty parts dropped, so the four parts of "down,,wait:1,return"
    // give three keys.
    const Options all = parse({"app", "--command-bar-preview", "--snapshot", "out.png", "--delay",
                               "0.5", "--query", "login", "--keys", "down,,wait:1,return",
                               "--burst", "3", "--light", "--dark", "--link", "corvane://chat/F1"});
    EXPECT_EQ(all.snapshot, "out.png");
    EXPECT_EQ(all.delay, 0.5);
    EXPECT_EQ(all.query, "login");
    EXPECT_EQ(all.link, "corvane://chat/F1");
    EXPECT_EQ(all.keys, QStringList({"down", "wait:1", "return"}));
    EXPECT_EQ(all.burst, 3);
    EXPECT_TRUE(all.light && all.dark);

    // "soon" is no number, so the delay falls back to 2.5.
    const Options odd = parse({"app", "--delay", "soon", "--burst", "1", "--query"});
    EXPECT_EQ(odd.delay, 2.5);
    EXPECT_EQ(odd.burst, 1);
    EXPECT_FALSE(odd.query); // the last argument has no value
    // Given twice, an option keeps its first value.
    EXPECT_EQ(value({"a", "--x", "1", "--x", "2"}, "--x"), "1");
}

TEST(CommandBarPreview, KeyScriptTimesAndBurstNames) {
    using S = std::vector<Step>;
    // The first key comes at 0.4 s and each later one 0.25 s after the one before.
    EXPECT_EQ(script({"down", "down", "return"}),
              (S{{0.4, "down"}, {0.65, "down"}, {0.9, "return"}}));
    // The wait adds its second to the usual step: 0.65 + 0.25 + 1 = 1.9.
    EXPECT_EQ(script({"down", "down", "wait:1", "return"}),
              (S{{0.4, "down"}, {0.65, "down"}, {1.9, "return"}}));
    // Without a number, a wait takes up one step of 0.25 s.
    EXPECT_EQ(script({"wait", "type:fix"}), (S{{0.65, "type:fix"}}));
    EXPECT_EQ(burstPath("/tmp/bar.png", 0), "/tmp/bar-00.png");
    EXPECT_EQ(burstPath("/tmp/bar.png", 12), "/tmp/bar-12.png");
    // Without an extension the path stays as it is.
    EXPECT_EQ(burstPath("/tmp/bar", 2), "/tmp/bar");
}

/*
 * Checks how harness layouts are stored in user defaults under a key made from an account and a
 * number, and how a held layout stands in front of the stored one. The store comes from a function
 * that may return nothing, and the second test covers that case.
 */
#include "companion/HarnessLayouts.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const HarnessLayout first{{"a", "b", "c"}, {"c"}};
const HarnessLayout second{{"b", "a"}, {}};

} // namespace

TEST(HarnessLayoutsTest, ASavedLayoutIsWrittenOnlyWhenItChangedAndTheHeldOneWinsWhileLoading) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defaults.conf");
    // Each call opens the same path anew, so what the test changes through its own handles is
    // visible to the object under test.
    HarnessLayouts layouts([&] { return std::optional<UserDefaults>(UserDefaults(path)); });
    const QString key = HarnessLayouts::key(QStringLiteral("u1"), 7);

    layouts.remember(key, first);
    EXPECT_EQ(HarnessLayout::decoded(UserDefaults(path).value(key).toByteArray()), first);
    // Removing the value behind the object's back makes a skipped write visible: a real write
    // would bring the key back.
    UserDefaults(path).remove(key);
    layouts.remember(key, first); // the same again: not written
    EXPECT_FALSE(UserDefaults(path).contains(key));

    layouts.hold(second);
    EXPECT_EQ(layouts.loading(key), second);
    layouts.release();
    EXPECT_EQ(layouts.loading(key), first);

    // A stored value of another shape is no layout.
    const QString other = HarnessLayouts::key(QStringLiteral("u1"), 30);
    UserDefaults(path).setValue(other, QByteArray(R"({"order":["a"]})"));
    EXPECT_EQ(layouts.saved(other), std::nullopt);
}

TEST(HarnessLayoutsTest, WithoutAStoreNothingIsReadOrKept) {
    HarnessLayouts layouts([] { return std::optional<UserDefaults>(); });
    const QString key = HarnessLayouts::key(std::nullopt, 1);
    EXPECT_EQ(key, "harnessLayout.#1");
    layouts.remember(key, first);
    EXPECT_EQ(layouts.saved(key), std::nullopt);
    EXPECT_EQ(layouts.loading(key), std::nullopt);
    // Holding needs no store, since the held layout is answered from memory.
    layouts.hold(second);
    EXPECT_EQ(layouts.loading(key), second);
}

/*
 * Checks how three things together decide which Vistrel key may be used: the state in the
 * defaults, the item in the keyring, and the answer VistrelKeys keeps in memory. The fixture
 * starts a shared test keyring and drops kept answers before a test body runs. Its access() passes
 * a reader that counts its calls, so a test can tell a fresh keyring read from a kept answer.
 * Calling forgetAnswers() in mid-test plays the part of a new launch, where the defaults and the
 * keyring survive but memory does not.
 */
#include "TestKeyring.h"
#include "search/VistrelKeys.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Access = VistrelKeys::Access;
using Stored = VistrelKeys::Stored;
const VistrelSource current = VistrelSource::current;
const VistrelSource legacy = VistrelSource::legacy;

class VistrelKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no test runs against a keyring
        // that did not start.
        ASSERT_TRUE(keyring.start());
        // Answers live as long as the process, so one kept by an earlier test would be returned
        // without a read and upset the read counts.
        VistrelKeys::forgetAnswers();
    }

    // The real keyring reader, counted.
    VistrelKeys::Reader counted() {
        // The reader captures the fixture to count in reads, so it must not be used after the test
        // object is gone.
        return [this](VistrelSource source) {
            ++reads;
            return VistrelKeys::stored(source);
        };
    }
    Access access(VistrelSource source) { return VistrelKeys::access(source, defaults, counted()); }

    TestKeyring& keyring = TestKeyring::shared();
    UserDefaults defaults = UserDefaults::standard();
    int reads = 0;
};

} // namespace

TEST_F(VistrelKeysTest, TheStateInTheDefaultsDecidesBeforeTheKeyringIsAsked) {
    // An item left from earlier counts for nothing without the state.
    ASSERT_TRUE(TestKeyring::add(VistrelKeys::service, "current", "old", "vsk_left"));
    EXPECT_EQ(access(current), Access::none());
    defaults.setString("vistrelKey.current", "maybe");
    EXPECT_EQ(VistrelKeys::state(current, defaults), std::nullopt);
    EXPECT_EQ(access(current), Access::none());
    // Both a missing state and the unknown word "maybe" give none without a read, although the
    // keyring holds a key.
    EXPECT_EQ(reads, 0);

    defaults.setString("vistrelKey.current", "saved");
    EXPECT_EQ(access(current), Access::withKey("vsk_left"));
    EXPECT_EQ(access(current), Access::withKey("vsk_left"));
    EXPECT_EQ(reads, 1); // the answer is kept for the process

    VistrelKeys::markRejected(current, defaults);
    EXPECT_EQ(VistrelKeys::state(current, defaults), VistrelKeys::State::rejected);
    EXPECT_EQ(access(current), Access::stopped());
    EXPECT_TRUE(TestKeyring::find(VistrelKeys::service, "current")); // the item stays

    ASSERT_TRUE(VistrelKeys::save("vsk_new", current, defaults));
    // Saving lifts the rejection and also renews the kept answer: the new key comes back while
    // reads stays at 1.
    EXPECT_EQ(access(current), Access::withKey("vsk_new"));
    EXPECT_EQ(reads, 1);
}

TEST_F(VistrelKeysTest, AKeyGoneFromTheKeyringClearsTheState) {
    ASSERT_TRUE(VistrelKeys::save("vsk_one", legacy, defaults));
    VistrelKeys::forgetAnswers(); // a new launch
    // This removes both the item and the state. The next line puts back the state alone, which
    // leaves a state that promises a key the keyring does not have.
    ASSERT_TRUE(VistrelKeys::remove(legacy, defaults));
    defaults.setString("vistrelKey.legacy", "saved"); // the item went in another program
    EXPECT_EQ(access(legacy), Access::none());
    EXPECT_FALSE(defaults.contains("vistrelKey.legacy"));

    // Data that is not text counts as no key either.
    ASSERT_TRUE(TestKeyring::add(VistrelKeys::service, "legacy", "odd", QByteArray("\xff\xfe", 2)));
    // The access above cleared the state, so it has to be set again or the odd item would not be
    // looked at. The bytes ff fe are not valid UTF-8.
    defaults.setString("vistrelKey.legacy", "saved");
    EXPECT_EQ(access(legacy), Access::none());
    EXPECT_FALSE(defaults.contains("vistrelKey.legacy"));

    // Removing what is not there succeeds and clears the state.
    ASSERT_TRUE(VistrelKeys::remove(current, defaults));
    defaults.setString("vistrelKey.current", "rejected");
    EXPECT_TRUE(VistrelKeys::remove(current, defaults));
    EXPECT_FALSE(defaults.contains("vistrelKey.current"));
}

TEST_F(VistrelKeysTest, SavingReplacesOnlyTheSecretOfAnItem) {
    ASSERT_TRUE(VistrelKeys::save("vsk_first", current, defaults));
    auto item = TestKeyring::find(VistrelKeys::service, "current");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->label, "Pelm Corvane: Vistrel API key");
    EXPECT_EQ(item->secret, "vsk_first");
    EXPECT_EQ(VistrelKeys::state(current, defaults), VistrelKeys::State::saved);

    ASSERT_TRUE(TestKeyring::add(VistrelKeys::service, "legacy", "Named by the user", "x"));
    // The item already exists under a label of its own; saving must find it and change the secret
    // without putting the standard label back.
    ASSERT_TRUE(VistrelKeys::save("vsk_second", legacy, defaults));
    item = TestKeyring::find(VistrelKeys::service, "legacy");
    EXPECT_EQ(item->label, "Named by the user");
    EXPECT_EQ(item->secret, "vsk_second");
}

TEST_F(VistrelKeysTest, ALockedKeyringIsUnavailableUntilItOpensAgain) {
    ASSERT_TRUE(VistrelKeys::save("vsk_kept", current, defaults));
    // Saving keeps the key as the answer, so without this the lock would go unnoticed and access()
    // would still return vsk_kept.
    VistrelKeys::forgetAnswers();
    ASSERT_TRUE(keyring.lock());
    EXPECT_EQ(access(current), Access::unavailable());
    EXPECT_EQ(access(current), Access::unavailable());
    EXPECT_EQ(reads, 2); // not kept: the next sync asks again
    EXPECT_EQ(VistrelKeys::state(current, defaults), VistrelKeys::State::saved);
    // Saving and removing leave a locked keyring and the state alone.
    EXPECT_FALSE(VistrelKeys::save("vsk_other", current, defaults));
    EXPECT_FALSE(VistrelKeys::remove(current, defaults));
    EXPECT_EQ(VistrelKeys::state(current, defaults), VistrelKeys::State::saved);

    ASSERT_TRUE(keyring.unlock());
    // Getting vsk_kept back also shows that the failed save and removal did not touch the item.
    EXPECT_EQ(access(current), Access::withKey("vsk_kept"));
}

TEST_F(VistrelKeysTest, ARefusedReadStaysUnavailableUntilSavedOrRemoved) {
    defaults.setString("vistrelKey.current", "saved");
    int refusals = 0;
    // Unlike a locked keyring, which is asked again at the next access, a refusal is kept: two
    // accesses below cost one call of this reader.
    const VistrelKeys::Reader refusing = [&](VistrelSource) {
        ++refusals;
        return Stored{Stored::Case::refused, {}};
    };
    EXPECT_EQ(VistrelKeys::access(current, defaults, refusing), Access::unavailable());
    EXPECT_EQ(VistrelKeys::access(current, defaults, refusing), Access::unavailable());
    EXPECT_EQ(refusals, 1);
    ASSERT_TRUE(VistrelKeys::remove(current, defaults));
    // The removal dropped the kept refusal together with the state, so the answer is none and no
    // longer unavailable.
    EXPECT_EQ(VistrelKeys::access(current, defaults, refusing), Access::none());
}

/*
 * Points the session bus at a socket that does not exist and checks that reading, saving and
 * removing keys report failure while the states in the defaults stay as they were.
 */
#include "search/VistrelKeys.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// Without any secret service on the bus: the key store answers, it never fails hard.
TEST(VistrelKeys, WithoutASecretServiceKeysAreUnavailableAndNothingChanges) {
    TestEnvironment::setEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    UserDefaults defaults = UserDefaults::standard();
    defaults.setString("vistrelKey.current", "saved");
    EXPECT_EQ(VistrelKeys::access(VistrelSource::current, defaults),
              VistrelKeys::Access::unavailable());
    // Legacy has no state beforehand, so the last check can show that a failed save does not leave
    // one behind.
    EXPECT_FALSE(VistrelKeys::save("vsk_new", VistrelSource::legacy, defaults));
    EXPECT_FALSE(VistrelKeys::remove(VistrelSource::current, defaults));
    EXPECT_EQ(VistrelKeys::state(VistrelSource::current, defaults), VistrelKeys::State::saved);
    EXPECT_FALSE(defaults.contains("vistrelKey.legacy"));
}

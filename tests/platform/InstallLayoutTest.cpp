#include "platform/InstallLayout.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Where an executable reads its resources: an executable in a bin folder is installed under that
// folder's parent, whatever the prefix carries (a build without the engine has no share/corvane);
// anywhere else it is the build tree's layout.
TEST(InstallLayout, ResourcesFollowTheExecutablesPlace) {
    const QString root = TestEnvironment::home();
    ASSERT_TRUE(QDir().mkpath(root + "/usr/share/corvane"));
    const struct {
        const char* executable;
        const char* resources;
        bool installed;
    } cases[] = {
        {"/usr/bin/corvane", "/usr/share/corvane", true},
        {"/usr/bin/CorvaneMenuBar", "/usr/share/corvane", true},
        {"/opt/corvane/bin/corvane", "/opt/corvane/share/corvane", true},
        {"/usr/sbin/corvane", "/usr/sbin/resources", false},
        {"/build/src/CorvaneMenuBar", "/build/src/resources", false},
        {"/home/me/Downloads/corvane", "/home/me/Downloads/resources", false},
    };
    for (const auto& c : cases) {
        const QString executable = root + c.executable;
        EXPECT_EQ(InstallLayout::resourcesOf(executable), root + c.resources) << c.executable;
        EXPECT_EQ(InstallLayout::of(executable).has_value(), c.installed) << c.executable;
    }
    EXPECT_EQ(InstallLayout::webSignInOf(root + "/opt/corvane/bin/corvane"),
              root + "/opt/corvane/lib/corvane/corvane-web-signin.so");
    const InstallLayout user = InstallLayout::user(root);
    EXPECT_EQ(user.executable(), root + "/.local/bin/corvane");
    EXPECT_EQ(user.desktopEntry(),
              root + "/.local/share/applications/com.pelm.corvane.menu-bar.desktop");
}

} // namespace

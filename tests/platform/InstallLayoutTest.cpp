#include "platform/InstallLayout.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Where an executable reads its resources, by where it lies and which folders are beside it.
TEST(InstallLayout, ResourcesFollowTheExecutablesPlace) {
    const QString root = TestEnvironment::home();
    for (const char* folder : {"/usr/share/corvane", "/usr/sbin", "/opt/share/corvane"})
        ASSERT_TRUE(QDir().mkpath(root + folder));
    const struct {
        const char* executable;
        const char* resources;
        bool installed;
    } cases[] = {
        {"/usr/bin/corvane", "/usr/share/corvane", true},
        {"/usr/bin/CorvaneMenuBar", "/usr/share/corvane", true},
        // Not a bin folder, or no share/corvane beside it: the build tree's layout.
        {"/usr/sbin/corvane", "/usr/sbin/resources", false},
        {"/opt/corvane/bin/corvane", "/opt/corvane/bin/resources", false},
        {"/build/src/CorvaneMenuBar", "/build/src/resources", false},
    };
    for (const auto& c : cases) {
        const QString executable = root + c.executable;
        EXPECT_EQ(InstallLayout::resourcesOf(executable), root + c.resources) << c.executable;
        EXPECT_EQ(InstallLayout::of(executable).has_value(), c.installed) << c.executable;
    }
    const InstallLayout user = InstallLayout::user(root);
    EXPECT_EQ(user.executable(), root + "/.local/bin/corvane");
    EXPECT_EQ(user.desktopEntry(),
              root + "/.local/share/applications/com.pelm.corvane.menu-bar.desktop");
}

} // namespace

/*
 * Checks where the settings file is placed, how typed values survive a second reader, and that the
 * file is closed to other users. The path is worked out from the environment on each call, so the
 * tests change the variable and ask again.
 */
#include "platform/UserDefaults.h"

#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

TEST(UserDefaults, PathFollowsTheEnvironmentOfTheMoment) {
    const QString home = TestEnvironment::home();
    TestEnvironment::setEnv("XDG_CONFIG_HOME", (home + "/cfg").toStdString());
    EXPECT_EQ(UserDefaults::standardPath(), home + "/cfg/Pelm/com.pelm.corvane.menu-bar.conf");
    // A relative directory is ignored, and the path falls back to .config under the home
    // directory.
    TestEnvironment::setEnv("XDG_CONFIG_HOME", std::string("relative"));
    EXPECT_EQ(UserDefaults::standardPath(), home + "/.config/Pelm/com.pelm.corvane.menu-bar.conf");
}

TEST(UserDefaults, TypedValuesAndOwnerOnlyFile) {
    UserDefaults defaults = UserDefaults::standard();
    EXPECT_FALSE(defaults.boolValue("flag"));
    defaults.setBool("flag", false);
    defaults.setString("text", "hello");
    defaults.setInteger("number", 42);
    defaults.setValue("map", QVariantMap{{"day", "2025-03-07"}, {"used", qlonglong(3)}});

    // A second object on the same path, so the values come through the file and not from the
    // writer's memory.
    const UserDefaults reread(UserDefaults::standardPath());
    EXPECT_EQ(reread.boolValue("flag"), false);
    EXPECT_EQ(reread.stringValue("text"), "hello");
    EXPECT_EQ(reread.integerValue("number"), 42);
    // A value of another type counts as absent; it is not converted.
    EXPECT_FALSE(reread.boolValue("text"));
    EXPECT_FALSE(reread.integerValue("text"));
    EXPECT_FALSE(reread.stringValue("map"));
    EXPECT_EQ(reread.value("map").toMap().value("used").typeId(), QMetaType::LongLong);

    defaults.remove("text");
    // The reader was opened before the removal and still has to notice it.
    EXPECT_FALSE(reread.contains("text"));
    const QFileInfo file(defaults.path());
    EXPECT_EQ(file.permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & (QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions());
}

} // namespace

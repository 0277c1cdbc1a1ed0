/*
 * Checks which configuration files belong to each agent's launch, and how their contents become a
 * fingerprint that changes when a new launch would load something different. The path lists are
 * tested first with explicit environments. The later tests write files below a private home and
 * compare fingerprints before and after, so the order of the writes matters: each comparison
 * builds on the files left by the previous steps. The last test covers finding a configuration
 * write near a given time span.
 */
#include "sessions/LaunchFiles.h"

#include "SessionsTestKit.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/time.h>

using SessionsTestKit::writeFile;

namespace {

void setModified(const QString& path, const QDateTime& when) {
    const qint64 ms = when.toMSecsSinceEpoch();
    // utimes takes the access time first and the modification time second, each as seconds and
    // microseconds. 1700000000500 ms becomes 1700000000 s and 500000 µs.
    timeval times[2] = {{ms / 1000, (ms % 1000) * 1000}, {ms / 1000, (ms % 1000) * 1000}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
}

class LaunchFilesTest : public ::testing::Test {
protected:
    QString home = TestEnvironment::home() + "/h";
    Environment environment;
    std::optional<QString> print(const QString& harness) {
        return LaunchFiles::fingerprint(harness, home, environment);
    }
};

TEST_F(LaunchFilesTest, ListsFollowTheEnvironment) {
    using LaunchFiles::paths;
    EXPECT_TRUE(paths("desktop", home, {}).empty());
    EXPECT_TRUE(paths("other", home, {}).empty());
    // An agent without files has no fingerprint, and the combined map leaves it out instead of
    // holding an empty value.
    EXPECT_FALSE(print("desktop"));
    EXPECT_TRUE(LaunchFiles::fingerprints({"desktop", "codex"}, {}, home).count("codex"));
    EXPECT_FALSE(LaunchFiles::fingerprints({"desktop", "codex"}, {}, home).count("desktop"));

    // The tilde is expanded with the home passed in. Setting the variable also moves .claude.json
    // into that folder, while by default it lies directly in the home, not in .claude.
    const auto claude = paths("claude-code", home, {{"CLAUDE_CONFIG_DIR", "~/c"}});
    ASSERT_EQ(claude.size(), 3u);
    EXPECT_EQ(claude[0].path, home + "/c/settings.json");
    EXPECT_EQ(claude[2].path, home + "/c/.claude.json");
    EXPECT_EQ(claude[2].key, QString("mcpServers"));
    EXPECT_EQ(paths("claude-code", home, {})[2].path, home + "/.claude.json");

    EXPECT_EQ(paths("codex", home, {{"CODEX_HOME", ""}})[0].path, home + "/.codex/config.toml");
    EXPECT_EQ(paths("codex", home, {{"CODEX_HOME", "~/cx"}})[0].path, home + "/cx/config.toml");
    // These paths keep their tilde, unlike those from paths(), so the two lists can't be compared
    // as strings.
    EXPECT_EQ(DesktopHosts::configFiles("codex", home, {{"CODEX_HOME", "~/cx"}}),
              (QStringList{"~/cx/config.toml", "~/cx/pelm-corvane-models.json"}));
    EXPECT_TRUE(DesktopHosts::configFiles("pi", home, {}).isEmpty());

    const auto open = paths(
        "opencode", home,
        {{"XDG_CONFIG_HOME", "/x"}, {"OPENCODE_CONFIG", "~/o.json"}, {"OPENCODE_TUI_CONFIG", ""}});
    ASSERT_EQ(open.size(), 5u);
    EXPECT_EQ(open[0].path, "/x/opencode/opencode.json");
    EXPECT_EQ(open[4].path, home + "/o.json");
    EXPECT_EQ(paths("pi", home, {})[0].path, home + "/.pi/agent/settings.json");
    EXPECT_EQ(paths("hermes", home, {{"HERMES_HOME", "/hh"}})[1].path, "/hh/.env");
}

TEST_F(LaunchFilesTest, FingerprintSeesWhatALaunchLoads) {
    // The fingerprint exists before this test has written anything: absent files are part of it,
    // not an error.
    const auto none = print("claude-code");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->size(), 64);
    EXPECT_EQ(*none, none->toLower());
    // Creating a file, even empty, changes it.
    writeFile(home + "/.claude/pelm-corvane-statusline", "");
    const auto created = print("claude-code");
    EXPECT_NE(created, none);

    writeFile(home + "/.claude/settings.json", R"({"a":1,"b":{"y":2,"x":[1,2]}})");
    const auto settings = print("claude-code");
    writeFile(home + "/.claude/settings.json", "{ \"b\" : {\"x\":[1,2], \"y\":2},\n \"a\":1 }");
    EXPECT_EQ(print("claude-code"), settings) << "layout and member order do not count";
    writeFile(home + "/.claude/settings.json", R"({"a":2,"b":{"y":2,"x":[1,2]}})");
    EXPECT_NE(print("claude-code"), settings);

    const auto before = print("claude-code");
    writeFile(home + "/.claude.json", R"({"other":1})");
    const auto withoutServers = print("claude-code");
    EXPECT_NE(withoutServers, before); // absent versus {"mcpServers":null}
    // Only the mcpServers member of this file counts, and a missing member equals null. So
    // changing "other" from 1 to 2 and adding the null leaves the fingerprint as it was.
    writeFile(home + "/.claude.json", R"({"other":2,"mcpServers":null})");
    EXPECT_EQ(print("claude-code"), withoutServers);
    writeFile(home + "/.claude.json", R"({"other":2,"mcpServers":{"s":1}})");
    EXPECT_NE(print("claude-code"), withoutServers);
    // The member can't be picked out of a file that doesn't parse, so there is no fingerprint at
    // all. Files without such a key fall back to their raw bytes, as the next test shows.
    writeFile(home + "/.claude.json", "not json");
    EXPECT_FALSE(print("claude-code"));
}

TEST_F(LaunchFilesTest, FilesCountByPathAndBytes) {
    writeFile(home + "/.config/opencode/opencode.jsonc", "{} // one");
    const auto one = print("opencode");
    writeFile(home + "/.config/opencode/opencode.jsonc", "{} // two");
    EXPECT_NE(print("opencode"), one) << ".jsonc is hashed byte for byte";

    writeFile(home + "/.config/opencode/tui.json", "{broken");
    EXPECT_TRUE(print("opencode")) << "a .json without a key that does not parse is raw bytes";

    // The same two contents, "1" and "2", are used before and after, so only which file holds
    // which has changed.
    writeFile(home + "/.pi/agent/settings.json", "1");
    writeFile(home + "/.pi/agent/auth.json", "2");
    const auto straight = print("pi");
    writeFile(home + "/.pi/agent/settings.json", "2");
    writeFile(home + "/.pi/agent/auth.json", "1");
    EXPECT_NE(print("pi"), straight) << "a swap of contents between two files";

    // mkpath makes config.yaml itself a folder. It exists but can't be read as a file, and that
    // gives no fingerprint instead of passing for absent.
    QDir().mkpath(home + "/.hermes/config.yaml");
    EXPECT_FALSE(print("hermes")) << "a folder where a file should be";
}

TEST_F(LaunchFilesTest, LastWriteWindow) {
    const QString a = home + "/a", b = home + "/b";
    writeFile(a, "x");
    writeFile(b, "x");
    // The span lies wholly in the past, from 100 to 90 seconds ago, so the files need their times
    // set back; as freshly written they would fall after its end.
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-100);
    const QDateTime finished = started.addSecs(10);
    setModified(a, started.addMSecs(-500));
    setModified(b, started.addSecs(-2));
    // A write 500 ms before the start is still accepted, but one 2 seconds before is not. The
    // missing file is passed over without spoiling the result.
    auto found = DesktopHosts::lastWrite({a, b, home + "/missing"}, started, finished);
    ASSERT_TRUE(found);
    // Dividing by 10 compares hundredths of a second, so the last millisecond digit is left out.
    EXPECT_EQ(found->toMSecsSinceEpoch() / 10, started.addMSecs(-500).toMSecsSinceEpoch() / 10);
    EXPECT_FALSE(DesktopHosts::lastWrite({b}, started, finished));
    EXPECT_FALSE(DesktopHosts::lastWrite({home + "/missing"}, started, finished));
}

} // namespace

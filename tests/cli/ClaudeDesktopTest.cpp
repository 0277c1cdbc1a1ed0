/*
 * Writes small Claude Desktop support folders to disk and checks the row that ClaudeDesktop builds
 * from them: whether it's connected, which endpoint it shows and how its key is shortened. The
 * Support fixture swaps two hooks so that the app counts as installed and its files are looked up
 * under the test home, so it must be alive while currentHarness() is called. A typical test writes
 * a complete configuration, changes one file and asks for the row again. The last tests cover the
 * Linux defaults, the placing of the desktop row in a list and the environment used for a
 * disconnect.
 */
#include "cli/ClaudeDesktop.h"

#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// isInstalled() and appSupportDirectory() hand out references to replaceable functions, so the
// assignments last until the destructor puts the defaults back. Two instances alive at once would
// share the hooks, and the first to go would end the effect for the other.
class Support {
public:
    Support() : folder_(TestEnvironment::home() + "/support") {
        ClaudeDesktop::isInstalled() = [] {
            return true;
        };
        // The folder is copied into the lambda, so the hook doesn't refer to this object.
        ClaudeDesktop::appSupportDirectory() = [folder = folder_] {
            return folder;
        };
    }
    ~Support() {
        ClaudeDesktop::isInstalled() = &ClaudeDesktop::hasDesktopEntry;
        ClaudeDesktop::appSupportDirectory() = &ClaudeDesktop::defaultAppSupportDirectory;
    }

    // Creates the parent folders and replaces the whole file, so a test can overwrite what
    // connected() wrote. A failed open is a fatal failure but leaves only this method; the calling
    // test goes on.
    void write(const QString& relative, const QByteArray& json) const {
        const QString path = folder_ + "/" + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
    }
    void remove(const QString& relative) const { QFile::remove(folder_ + "/" + relative); }

    // A complete gateway configuration for profile "p1".
    void connected(const QByteArray& profile) const {
        // To count as connected, the mode must be 3p, and the state file and the library must
        // agree on the id, which must also be among the entries. The profile is written as given
        // and may be broken JSON. The state's gateway_base_url is the address that shows up when
        // the profile doesn't supply one.
        write("Claude-3p/claude_desktop_config.json", R"({"deploymentMode":"3p"})");
        write("Claude/pelm-corvane-cowork-state.json",
              R"({"profile_id":"p1","gateway_base_url":"https://state.example.test"})");
        write("Claude-3p/configLibrary/_meta.json",
              R"({"appliedId":"p1","entries":[{"id":"p0"},{"id":"p1"}]})");
        write("Claude-3p/configLibrary/p1.json", profile);
    }
    QString folder() const { return folder_; }

private:
    QString folder_;
};

// 6 + 30 + 4 = 40 characters, with a distinct tail so that the shortened form can be recognised by
// its last four.
const QByteArray key40 = "sk_cv_" + QByteArray(30, 'a') + "wxyz";

} // namespace

TEST(ClaudeDesktop, AConnectedProfile) {
    Support support;
    // The loopback address carries the gateway's host after /u/, and the row reports that host
    // over https, without the trailing slash and without a second /v1. The blanks around the key
    // are trimmed before it's cut to its first and last four characters.
    support.connected(
        R"({"inferenceGatewayBaseUrl":"http://127.0.0.1:8123/u/gateway.example.test/v1/",)"
        R"("inferenceGatewayApiKey":" )" +
        key40 + R"( "})");
    const Harness row = ClaudeDesktop::currentHarness();
    EXPECT_EQ(row.harness, "desktop");
    EXPECT_EQ(row.name, "Claude Desktop");
    EXPECT_TRUE(row.installed);
    EXPECT_TRUE(row.connected);
    EXPECT_EQ(row.endpoint, "https://gateway.example.test/v1");
    EXPECT_EQ(row.apiKey, QString("sk_c\u2026wxyz"));
    EXPECT_EQ(row.modelManagedByApp, true);
    EXPECT_FALSE(row.model);
}

TEST(ClaudeDesktop, EndpointAndKeyRules) {
    Support support;
    struct Case {
        QByteArray profile;
        std::optional<QString> endpoint;
        // One row yields a key: the 19 characters of sk-1234567890123456 become sk-1…3456. The
        // 15-character sk-123456789012, the pk- key and the one behind __sealed_ yield none, so
        // both length and prefix count.
        std::optional<QString> key;
    };
    const std::vector<Case> cases{
        {R"({"inferenceGatewayBaseUrl":"https://gw.example.test/"})", "https://gw.example.test/v1",
         std::nullopt},
        {R"({"inferenceGatewayBaseUrl":"https://gw.example.test/v1"})",
         "https://gw.example.test/v1", std::nullopt},
        {R"({"inferenceGatewayBaseUrl":"http://10.0.0.1/u/gw.test"})",
         "http://10.0.0.1/u/gw.test/v1", std::nullopt},
        {R"({"inferenceGatewayBaseUrl":"http://localhost:9/u/"})", "http://localhost:9/u/v1",
         std::nullopt},
        {R"({"inferenceGatewayBaseUrl":"   "})", std::nullopt, std::nullopt},
        {R"({"inferenceGatewayBaseUrl":7})", "https://state.example.test/v1", std::nullopt},
        {R"({"inferenceGatewayApiKey":"sk-123456789012"})", "https://state.example.test/v1",
         std::nullopt},
        {R"({"inferenceGatewayApiKey":"__sealed_sk-1234567890123456"})",
         "https://state.example.test/v1", std::nullopt},
        {R"({"inferenceGatewayApiKey":"pk-12345678901234567890"})", "https://state.example.test/v1",
         std::nullopt},
        {R"({"inferenceGatewayApiKey":"sk-1234567890123456"})", "https://state.example.test/v1",
         QString("sk-1\u20263456")},
        {"not json", "https://state.example.test/v1", std::nullopt},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.profile.toStdString());
        // Rewrites all four files, so a row inherits nothing from the one before.
        support.connected(test.profile);
        const Harness row = ClaudeDesktop::currentHarness();
        EXPECT_TRUE(row.connected);
        EXPECT_EQ(row.endpoint, test.endpoint);
        EXPECT_EQ(row.apiKey, test.key);
    }
    // The state file and the library still agree without the profile file, so the row stays
    // connected and takes its endpoint from the state file.
    support.remove("Claude-3p/configLibrary/p1.json");
    const Harness missingProfile = ClaudeDesktop::currentHarness();
    EXPECT_TRUE(missingProfile.connected);
    EXPECT_EQ(missingProfile.endpoint, "https://state.example.test/v1");
}

TEST(ClaudeDesktop, NotConnectedUnlessEveryFileAgrees) {
    Support support;
    // Each entry spoils one file: another mode, an empty id, an applied id that isn't the state's,
    // an applied id missing from the entries, entries that aren't an array, and a root that isn't
    // an object.
    const std::vector<std::pair<const char*, QByteArray>> breaks{
        {"Claude-3p/claude_desktop_config.json", R"({"deploymentMode":"1p"})"},
        {"Claude/pelm-corvane-cowork-state.json", R"({"profile_id":""})"},
        {"Claude-3p/configLibrary/_meta.json", R"({"appliedId":"p2","entries":[{"id":"p1"}]})"},
        {"Claude-3p/configLibrary/_meta.json", R"({"appliedId":"p1","entries":[{"id":"p0"}]})"},
        {"Claude-3p/configLibrary/_meta.json", R"({"appliedId":"p1","entries":{"id":"p1"}})"},
        {"Claude-3p/configLibrary/_meta.json", R"([])"},
    };
    for (const auto& [file, content] : breaks) {
        SCOPED_TRACE(content.toStdString());
        // Starts from the complete set, so the file written next is the only difference. The
        // profile holds a valid key, which must not show up in a row that isn't connected.
        support.connected(R"({"inferenceGatewayApiKey":")" + key40 + R"("})");
        support.write(file, content);
        const Harness row = ClaudeDesktop::currentHarness();
        EXPECT_TRUE(row.installed);
        EXPECT_FALSE(row.connected);
        EXPECT_FALSE(row.endpoint);
        EXPECT_FALSE(row.apiKey);
    }
    support.connected("{}");
    support.remove("Claude/pelm-corvane-cowork-state.json");
    EXPECT_FALSE(ClaudeDesktop::currentHarness().connected);
}

TEST(ClaudeDesktop, AProfileIDThatLeavesTheFolderIsNotRead) {
    Support support;
    support.connected("{}");
    // A JSON file outside the library that the id would reach.
    support.write(
        "outside.json",
        R"({"inferenceGatewayBaseUrl":"https://outside.test","inferenceGatewayApiKey":")" + key40 +
            R"("})");
    // Seen from Claude-3p/configLibrary, "../../outside" with .json added reaches the file written
    // above. State and library agree on the id, so the row is connected, but nothing from that
    // file may appear. This state file has no gateway_base_url, so there's no address to fall back
    // to either.
    support.write("Claude/pelm-corvane-cowork-state.json", R"({"profile_id":"../../outside"})");
    support.write("Claude-3p/configLibrary/_meta.json",
                  R"({"appliedId":"../../outside","entries":[{"id":"../../outside"}]})");
    const Harness row = ClaudeDesktop::currentHarness();
    EXPECT_TRUE(row.connected);
    EXPECT_FALSE(row.endpoint);
    EXPECT_FALSE(row.apiKey);
    EXPECT_TRUE(ClaudeDesktop::isSafeProfileID("p1.a_b-C"));
    // "a..b" is refused although it has no slash, while the single dot in the id above is
    // accepted.
    for (const char* id : {"..", ".", "a/b", "a..b", "", "a b"})
        EXPECT_FALSE(ClaudeDesktop::isSafeProfileID(id)) << id;
}

TEST(ClaudeDesktop, TheEnvironmentNamesAnotherSupportFolder) {
    Support support;
    const QString other = TestEnvironment::home() + "/other";
    QDir().mkpath(other + "/Claude-3p");
    QFile file(other + "/Claude-3p/claude_desktop_config.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"deploymentMode":"3p"})");
    // Closing flushes the buffered bytes, so the file is complete before it's read.
    file.close();
    // The fixture's folder is complete and the other one has just the mode file, so the connected
    // flag tells which folder was read.
    support.connected("{}");
    EXPECT_TRUE(ClaudeDesktop::currentHarness().connected);
    EXPECT_FALSE(
        ClaudeDesktop::currentHarness(Environment{{"PELM_CLAUDE_DESKTOP_APP_SUPPORT", other}})
            .connected);
    // An empty value counts as unset and leaves the hook's folder in use.
    EXPECT_TRUE(ClaudeDesktop::currentHarness(Environment{{"PELM_CLAUDE_DESKTOP_APP_SUPPORT", ""}})
                    .connected);
}

// Calls the default functions directly, without the fixture, so the results depend on the
// environment variables set here.
TEST(ClaudeDesktop, DefaultsOnLinux) {
    TestEnvironment::setEnv("PELM_CLAUDE_DESKTOP_APP_SUPPORT", std::nullopt);
    TestEnvironment::setEnv("XDG_CONFIG_HOME", "/xdg/config");
    EXPECT_EQ(ClaudeDesktop::defaultAppSupportDirectory(), "/xdg/config");
    TestEnvironment::setEnv("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(ClaudeDesktop::defaultAppSupportDirectory(), TestEnvironment::home() + "/.config");
    TestEnvironment::setEnv("PELM_CLAUDE_DESKTOP_APP_SUPPORT", "~/desk");
    // The leading ~ is expanded by the function itself, as no shell takes part.
    EXPECT_EQ(ClaudeDesktop::defaultAppSupportDirectory(), TestEnvironment::home() + "/desk");

    const QString data = TestEnvironment::home() + "/data";
    TestEnvironment::setEnv("XDG_DATA_HOME", data.toStdString());
    // Points the system-wide search at a folder that doesn't exist, so an entry installed on the
    // machine can't upset the first check.
    TestEnvironment::setEnv("XDG_DATA_DIRS", (TestEnvironment::home() + "/none").toStdString());
    EXPECT_FALSE(ClaudeDesktop::hasDesktopEntry());
    QDir().mkpath(data + "/applications");
    QFile entry(data + "/applications/" + ClaudeDesktop::bundleID + ".desktop");
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The file stays empty: its name in the applications folder is enough to be found.
    entry.close();
    EXPECT_TRUE(ClaudeDesktop::hasDesktopEntry());
}

TEST(ClaudeDesktop, InjectAndDisconnect) {
    Support support;
    const auto ids = [](const std::vector<Harness>& rows) {
        QStringList result;
        for (const Harness& row : rows)
            result << row.harness;
        return result;
    };
    Harness claude, codex, desktop;
    claude.harness = "claude-code";
    codex.harness = "codex";
    desktop.harness = "desktop";
    desktop.name = "kept";
    // The desktop row goes right after claude-code, or after codex when claude-code is absent. A
    // list that already has a desktop row comes back unchanged, and the name "kept" would expose a
    // replaced one.
    EXPECT_EQ(ids(ClaudeDesktop::inject({claude, codex})),
              (QStringList{"claude-code", "desktop", "codex"}));
    EXPECT_EQ(ids(ClaudeDesktop::inject({codex})), (QStringList{"codex", "desktop"}));
    EXPECT_EQ(ClaudeDesktop::inject({codex, desktop}), (std::vector<Harness>{codex, desktop}));

    // The variable is set when claude-code is disconnected without desktop: with /dev/null as the
    // support folder, no desktop files can be found beneath it. If desktop is named too, or
    // claude-code isn't, nothing is added.
    EXPECT_EQ(ClaudeDesktop::disconnectEnvironment({"claude-code"}),
              (Environment{{"PELM_CLAUDE_DESKTOP_APP_SUPPORT", "/dev/null"}}));
    EXPECT_TRUE(ClaudeDesktop::disconnectEnvironment({"claude-code", "desktop"}).empty());
    EXPECT_TRUE(ClaudeDesktop::disconnectEnvironment({"codex"}).empty());
}

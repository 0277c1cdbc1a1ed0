/*
 * Feeds AgentSessionScanner executable paths and argument lists and compares the Match it returns,
 * without starting any process. A match names the agent and says whether it runs headless, which
 * session it was given and which options could be used to launch it again. The first test covers
 * command lines, the second the layouts npm packages leave on disk, and the third the small option
 * readers. Near misses expect no match, so loosening a rule for one agent shows up there.
 */
#include "SessionsTestKit.h"
#include "sessions/AgentSessionScanner.h"

#include <gtest/gtest.h>

namespace Scanner = AgentSessionScanner;
using Scanner::Match;

namespace {

// Splits at spaces and drops empty pieces, so a case written this way cannot hold an empty
// argument or one with a space. The layouts further down use lists for that reason.
QStringList words(const char* line) {
    return QString(line).split(' ', Qt::SkipEmptyParts);
}

struct Case {
    const char* name;
    const char* executable;
    const char* argv;
    std::optional<Match> expected; // harness empty: not an agent
};

// Fields the edit leaves alone keep their defaults, so a case states just what differs from a
// plain match of that agent.
Match make(const char* harness, std::function<void(Match&)> edit = {}) {
    Match m;
    m.harness = harness;
    // The default edit is an empty std::function, and calling that would throw.
    if (edit)
        edit(m);
    return m;
}

TEST(AgentRecognitionTest, RecognisesEachAgentAndWhatItsCommandLineSays) {
    const std::vector<Case> cases = {
        {"claude behind node keeps options, drops the prompt", "/usr/bin/node",
         "node /opt/lib/node_modules/@anthropic-ai/claude-code/cli.js --model opus fix-it",
         make("claude-code",
              [](Match& m) {
                  // The executable is node and the agent is its script, so launcher is set and
                  // program holds both paths. The option with its value is kept, while fix-it is
                  // the prompt and must not be sent again on a new launch.
                  m.launcher = true;
                  m.launchOptions = {"--model", "opus"};
                  m.program = QStringList{"/usr/bin/node",
                                          "/opt/lib/node_modules/@anthropic-ai/claude-code/cli.js"};
              })},
        {"print mode", "/usr/bin/claude", "claude -p hi",
         make("claude-code",
              [](Match& m) {
                  // Print mode answers once without a user at the terminal, so the run counts as
                  // headless and no options are offered for another launch.
                  m.headless = "print or SDK mode";
                  m.launchUnknown = true;
              })},
        {"print= mode", "/usr/bin/claude", "claude --print=text",
         make("claude-code",
              [](Match& m) {
                  // The value joined with an equals sign must not hide the option: --print=text
                  // counts like -p.
                  m.headless = "print or SDK mode";
                  m.launchUnknown = true;
              })},
        {"input format", "/usr/bin/claude", "claude --input-format stream-json",
         make("claude-code",
              [](Match& m) {
                  // An input format is enough to make the run headless, even without a print
                  // option.
                  m.headless = "print or SDK mode";
                  m.launchUnknown = true;
              })},
        {"subcommand after a skipped value", "/usr/bin/claude", "claude --model opus mcp",
         make("claude-code",
              [](Match& m) {
                  // The scanner has to know that --model takes a value. It skips opus and finds
                  // mcp as the first free word; otherwise opus would be taken for it and the
                  // subcommand missed.
                  m.headless = "subcommand mcp";
                  m.launchOptions = {"--model", "opus"};
              })},
        {"resume with id", "/usr/bin/claude", "claude --resume abc --verbose",
         make("claude-code",
              [](Match& m) {
                  // The id goes to sessionArgument and --resume itself is not among the launch
                  // options. In the next case the word after --resume starts with a hyphen, so it
                  // is read as an option and not as an id.
                  m.sessionArgument = "abc";
                  m.launchOptions = {"--verbose"};
              })},
        {"resume without id", "/usr/bin/claude", "claude --resume --verbose",
         make("claude-code", [](Match& m) { m.launchOptions = {"--verbose"}; })},
        {"unknown option", "/usr/bin/claude", "claude --frobnicate",
         make("claude-code", [](Match& m) { m.launchUnknown = true; })},
        {"value option without value", "/usr/bin/claude", "claude --model",
         make("claude-code", [](Match& m) { m.launchUnknown = true; })},
        {"switch with =", "/usr/bin/claude", "claude --verbose=1",
         make("claude-code", [](Match& m) { m.launchUnknown = true; })},
        {"list option", "/usr/bin/claude", "claude --add-dir a b --model x",
         make("claude-code",
              [](Match& m) {
                  // This option takes words up to the next one that starts with a hyphen, so both
                  // a and b belong to it.
                  m.launchOptions = {"--add-dir", "a", "b", "--model", "x"};
              })},
        {"versions folder whatever the name", "/home/a/.local/share/claude/versions/1.2.3",
         "/home/a/.local/share/claude/versions/1.2.3",
         make("claude-code",
              [](Match& m) {
                  // The file is named after its version, so the folder claude/versions has to
                  // identify it. The path in the argument list is absolute and becomes the
                  // program.
                  m.program = QStringList{"/home/a/.local/share/claude/versions/1.2.3"};
              })},
        {"claude's npm package runs its native build",
         "/home/a/app/node_modules/@anthropic-ai/claude-code/bin/claude.exe", "claude --model opus",
         make("claude-code",
              [](Match& m) {
                  // The name claude.exe counts because of the package folder around it. The two
                  // cases that follow take away the folder or the name, and neither matches.
                  m.launchOptions = {"--model", "opus"};
              })},
        {"claude.exe outside the package is not claude", "/opt/tools/bin/claude.exe", "claude",
         std::nullopt},
        {"another file of the package is not claude",
         "/home/a/app/node_modules/@anthropic-ai/claude-code/bin/helper", "helper", std::nullopt},
        {"codex model then resume", "/usr/bin/codex", "codex -m o3 resume 0199abc",
         make("codex",
              [](Match& m) {
                  // Here the model comes before resume. It is kept as a launch option and pins the
                  // model, unlike in the next case, where it follows the session id.
                  m.continuing = true;
                  m.sessionArgument = "0199abc";
                  m.launchOptions = {"-m", "o3"};
                  m.pinsModel = true;
              })},
        {"codex model dropped when reopening", "/usr/bin/codex", "codex resume 0199abc -m o3",
         make("codex",
              [](Match& m) {
                  // Neither launchOptions nor pinsModel is set: a model given after resume is
                  // dropped.
                  m.continuing = true;
                  m.sessionArgument = "0199abc";
              })},
        {"codex resume last", "/usr/bin/codex", "codex resume --last",
         make("codex", [](Match& m) { m.continuing = true; })},
        {"codex last folder wins", "/usr/bin/codex", "codex --cd=/work/a -C /work/b",
         make("codex", [](Match& m) { m.directory = "/work/b"; })},
        {"codex joined config pins", "/usr/bin/codex", "codex -cmodel=o3",
         make("codex",
              [](Match& m) {
                  // The joined -cmodel=o3 is taken apart into -c and model=o3 before it is read,
                  // so it is kept in the split form.
                  m.pinsModel = true;
                  m.launchOptions = {"-c", "model=o3"};
              })},
        {"codex profile pins", "/usr/bin/codex", "codex -c profile=fast",
         make("codex",
              [](Match& m) {
                  // A profile set through -c pins the model just as a model key does.
                  m.pinsModel = true;
                  m.launchOptions = {"-c", "profile=fast"};
              })},
        {"codex exec", "/usr/bin/codex", "codex exec do-it",
         make("codex", [](Match& m) { m.headless = "subcommand exec"; })},
        {"codex worktree", "/usr/bin/codex", "codex --worktree",
         make("codex", [](Match& m) { m.workspaceUnknown = true; })},
        {"codex darwin build", "/x/codex-aarch64-apple-darwin", "codex-aarch64-apple-darwin",
         make("codex")},
        {"codex linux build", "/x/codex-x86_64-unknown-linux-musl", "codex", make("codex")},
        {"codex-tool is not codex", "/x/codex-tool", "codex-tool", std::nullopt},
        {"opencode run", "/usr/bin/opencode", "opencode run fix",
         make("opencode", [](Match& m) { m.headless = "subcommand run"; })},
        {"opencode session", "/usr/bin/opencode", "opencode -s ses_1",
         make("opencode", [](Match& m) { m.sessionArgument = "ses_1"; })},
        {"opencode fork", "/usr/bin/opencode", "opencode --fork",
         make("opencode", [](Match& m) { m.continuing = true; })},
        {"pi rpc", "/usr/bin/node", "pi --mode rpc",
         make("pi",
              [](Match& m) {
                  // The executable is node, and the name pi in the first argument identifies the
                  // agent. Node and bun set launcher here, while the Python cases for hermes leave
                  // it unset.
                  m.launcher = true;
                  m.headless = "print or RPC mode";
              })},
        {"pi json", "/usr/bin/node", "node /x/pi-coding-agent/cli.js --mode json",
         make("pi",
              [](Match& m) {
                  // The first argument is node this time, so the pi-coding-agent folder in the
                  // script's path has to identify the agent.
                  m.launcher = true;
                  m.headless = "print or RPC mode";
              })},
        {"pi print", "/usr/bin/bun", "pi -p hi",
         make("pi",
              [](Match& m) {
                  m.launcher = true;
                  m.headless = "print or RPC mode";
              })},
        {"pi text mode is interactive", "/usr/bin/node", "pi --mode text --session s9",
         make("pi",
              [](Match& m) {
                  // The value of --mode decides: text is interactive, while rpc and json above are
                  // headless.
                  m.launcher = true;
                  m.sessionArgument = "s9";
              })},
        {"pi needs a runtime", "/usr/bin/pi", "pi", std::nullopt},
        {"hermes module", "/usr/bin/python3.12", "python3.12 -m hermes_cli.main --resume s1",
         make("hermes", [](Match& m) { m.sessionArgument = "s1"; })},
        {"hermes script", "/usr/bin/Python3", "Python3 /usr/local/bin/hermes", make("hermes")},
        {"python3.12.1 is no python", "/usr/bin/python3.12.1", "python3.12.1 /usr/bin/hermes",
         std::nullopt},
        {"python-3 is no python", "/usr/bin/python-3", "python-3 /usr/bin/hermes", std::nullopt},
        {"unknown program", "/usr/bin/vim", "vim", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = Scanner::match(c.executable, words(c.argv));
        // Checked before the contents, and without stopping, so a case that expects nothing or
        // finds nothing fails here and the empty optional is not dereferenced below.
        EXPECT_EQ(found.has_value(), c.expected.has_value());
        if (found && c.expected) {
            EXPECT_EQ(*found, *c.expected);
        }
    }
}

// The processes the npm packages leave running once installed (bin entries and postinstall
// results, read from a tmux pane's /proc of each), started by their plain names.
TEST(AgentRecognitionTest, TheAgentsAsTheirNpmPackagesRunThem) {
    const QString modules = "/home/a/work/node_modules";
    struct Layout {
        const char* name;
        QString executable;
        QStringList argv;
        // No value means that the scanner must not match this layout.
        std::optional<QString> harness;
        bool launcher = false;
    };
    const std::vector<Layout> layouts = {
        {"claude: the package's native build",
         modules + "/@anthropic-ai/claude-code/bin/claude.exe",
         {"claude"},
         "claude-code"},
        {"codex: node running the bin entry",
         "/usr/bin/node",
         {"node", modules + "/.bin/codex"},
         "codex",
         true},
        {"codex: the native build it starts",
         modules + "/@openai/codex-linux-x64/vendor/x86_64-unknown-linux-musl/bin/codex",
         {modules + "/@openai/codex-linux-x64/vendor/x86_64-unknown-linux-musl/bin/codex"},
         "codex"},
        {"opencode: the platform build linked in by postinstall",
         modules + "/opencode-ai/bin/opencode.exe",
         {"opencode"},
         "opencode"},
        // Pi names its process "pi", which blanks the rest of the command line.
        {"pi: node under its process title", "/usr/bin/node", {"pi", "", ""}, "pi", true},
        {"opencode.exe outside the package", "/opt/tools/opencode.exe", {"opencode"}, std::nullopt},
        {"another program of the package",
         modules + "/opencode-ai/bin/helper.exe",
         {"helper"},
         std::nullopt},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const auto found = Scanner::match(layout.executable, layout.argv);
        // Reduces the match to its harness, so a wrong agent, a missing one and an unwanted one
        // fail in the same check. ASSERT leaves the whole test at the first mismatch, and later
        // layouts are then not tried.
        ASSERT_EQ(found ? std::optional<QString>(found->harness) : std::nullopt, layout.harness);
        if (found) {
            EXPECT_EQ(found->launcher, layout.launcher);
            // Started by their plain names, the agents have no print option or subcommand, so none
            // may count as headless.
            EXPECT_FALSE(found->headless);
        }
    }
}

TEST(AgentRecognitionTest, OptionReaders) {
    // A long option may carry its value after an equals sign. A short one may not, so -s=abc gives
    // nothing, and a following word that starts with a hyphen is not taken as a value either.
    EXPECT_EQ(Scanner::valueOf({"--session"}, {"--session=abc"}), QString("abc"));
    EXPECT_EQ(Scanner::valueOf({"-s"}, {"-s=abc"}), std::nullopt);
    EXPECT_EQ(Scanner::valueOf({"-s"}, {"-s", "-x"}), std::nullopt);
    // The x belongs to -m and is skipped. After the double hyphen words are no longer options, so
    // -y is the first free word despite its hyphen.
    EXPECT_EQ(Scanner::firstPositional({"-m", "x", "--", "-y"}, {"-m"}), QString("-y"));
    EXPECT_EQ(Scanner::firstPositional({"-m", "x"}, {"-m"}), std::nullopt);
    // Both --model=o3 and -mo3 become two words. The a=b stays whole because it is a value and not
    // an option, and -mx stays whole because it follows the double hyphen.
    EXPECT_EQ(Scanner::splitJoined({"--model=o3", "-mo3", "-c", "a=b", "--", "-mx"},
                                   {"-m", "--model", "-c"}),
              (QStringList{"--model", "o3", "-m", "o3", "-c", "a=b", "--", "-mx"}));
    // The script path is relative, and no program is given for it; the first claude case reports
    // its script by an absolute path.
    EXPECT_EQ(Scanner::invokedProgram("/usr/bin/node", {"node", "--inspect", "rel.js"}, true),
              std::nullopt);
    // A bare name in the argument list gives no program even though the executable's path is
    // known. The versions case above gets one from an absolute first argument.
    EXPECT_EQ(Scanner::invokedProgram("/usr/bin/codex", {"codex"}, false), std::nullopt);
}

} // namespace

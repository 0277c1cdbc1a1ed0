/*
 * Checks the text that brings an agent session back: shell quoting, the command line for each
 * harness, the ids allowed into it, the restart script, and the terminal and tmux details around
 * it. Command lines and scripts are compared as exact strings, so a changed space or word order
 * fails. The quoting test also runs a real shell to see each word come back unchanged.
 */
#include "SessionsTestKit.h"
#include "sessions/AgentSessionScanner.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace Scanner = AgentSessionScanner;
using Resume = AgentSession::Resume;

namespace {

TEST(ResumeLinesTest, QuotedWordsSurviveTheShellUnchanged) {
    const QStringList words{
        "plain", "-c",   "rel-2.1/x_y+z:a", "a=b",       "it's", "",   "two words",
        "$HOME", "`id`", "back\\slash",     "new\nline", "'''",  "ünï"};
    for (const QString& word : words) {
        SCOPED_TRACE(word.toStdString());
        QProcess shell;
        // printf '%s' adds no newline and leaves backslashes in its argument alone, so the output
        // is exactly the word the shell parsed.
        shell.start("/bin/sh", {"-c", "printf '%s' " + Scanner::quoted(word)});
        ASSERT_TRUE(shell.waitForFinished(5000));
        EXPECT_EQ(QString::fromUtf8(shell.readAllStandardOutput()), word);
    }
    EXPECT_EQ(Scanner::quoted("-c"), "-c");
    EXPECT_EQ(Scanner::quoted("it's"), "'it'\\''s'");
    // Without quotes an empty word would vanish from the command line; the loop can't show that,
    // as printf prints nothing either way.
    EXPECT_EQ(Scanner::quoted(""), "''");
    EXPECT_EQ(Scanner::quoted("a=b"), "'a=b'");
}

TEST(ResumeLinesTest, ResumeLineForEachAgent) {
    struct Case {
        QString harness;
        Resume resume;
        std::optional<QString> cwd, model;
        QStringList options, resumeOptions;
        std::optional<QStringList> program;
        QString line;
    };
    // An empty {} for cwd, model or program is an unset optional: no cd, no model, a default
    // program name. Options come before the resume words and resumeOptions after them, as in the
    // first codex row: -c, then resume 019a, then --search. A given model can be left out, as for
    // a fresh pi. An unsafe id falls back to the picking form, and -- stops cd reading a folder
    // named -w as an option.
    const std::vector<Case> cases = {
        {"claude-code",
         Resume::session("abc"),
         "/Users/me/My Project",
         {},
         {"--model", "opus"},
         {},
         {},
         "cd -- '/Users/me/My Project' && claude --model opus --resume abc"},
        {"claude-code", Resume::pick(), {}, {}, {}, {}, {}, "claude --resume"},
        {"codex",
         Resume::session("019a"),
         "/w",
         "gpt-5",
         {"-c", "model=\"o3\""},
         {"--search"},
         {},
         "cd -- /w && codex -c 'model=\"o3\"' resume 019a --search -m gpt-5"},
        {"codex", Resume::pick(), {}, {}, {}, {}, {}, "codex resume"},
        {"pi", Resume::pick(), {}, "sonnet", {}, {}, {}, "pi -r --model sonnet"},
        {"pi", Resume::fresh(), {}, "sonnet", {}, {}, {}, "pi"},
        {"pi", Resume::session("p1"), {}, {}, {}, {}, {}, "pi --session p1"},
        {"opencode", Resume::pick(), {}, "m", {"--agent", "x"}, {}, {}, "opencode --agent x"},
        {"opencode", Resume::session("ses_1"), {}, {}, {}, {}, {}, "opencode -s ses_1"},
        {"hermes", Resume::pick(), {}, {}, {}, {}, {}, "hermes -c"},
        {"hermes", Resume::session("s1"), {}, {}, {}, {}, {}, "hermes --resume s1"},
        {"claude-code",
         Resume::fresh(),
         {},
         {},
         {},
         {},
         QStringList{"/usr/bin/node", "/opt/my lib/cli.js"},
         "/usr/bin/node '/opt/my lib/cli.js'"},
        {"other", Resume::session("x"), {}, {}, {}, {}, {}, "other"},
        // Ids read from other programs' files never become options or shell text.
        {"claude-code",
         Resume::session("--dangerously-skip-permissions"),
         {},
         {},
         {},
         {},
         {},
         "claude --resume"},
        {"codex", Resume::session("a;b"), "-w", {}, {}, {}, {}, "cd -- -w && codex resume"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(Scanner::resumeCommand(c.harness, c.resume, c.cwd, c.model, c.options,
                                         c.resumeOptions, c.program),
                  c.line);
    }
}

TEST(ResumeLinesTest, SafeSessionIDs) {
    for (const char* id : {"abc", "0199a-b", "ses_1", "20250101_x.y", "a:b@c+d"})
        EXPECT_TRUE(Scanner::isSafeSessionID(id)) << id;
    // In Perl-style patterns $ also matches before a final newline, so a check that ends in $
    // would let "abc\n" through.
    for (const char* id : {"", "-x", "--resume", "a b", "a/b", "a;b", "$x", "a'b", "..", "abc\n",
                           "abc\n\n", "\nabc", "a\nb", "abc\r\n", "abc\t", "a`b`", "a|b"})
        EXPECT_FALSE(Scanner::isSafeSessionID(id)) << id;
}

TEST(ResumeLinesTest, RestartScriptRunsTheLineInALoginShell) {
    // The closing exec replaces the finished script with an interactive login shell, so the
    // terminal stays usable after the line ends.
    EXPECT_EQ(Scanner::restartScript("echo hi", "/bin/zsh"),
              "#!/bin/zsh -il\necho hi\nexec /bin/zsh -il\n");
    EXPECT_TRUE(Scanner::loginShell().startsWith('/'));
}

TEST(ResumeLinesTest, ReopenMethods) {
    AgentSession s;
    s.terminalBundle = "/usr/bin/kitty";
    ASSERT_TRUE(Scanner::reopenMethod(s));
    EXPECT_EQ(Scanner::reopenMethod(s)->kind, Scanner::ReopenMethod::Kind::Arguments);
    EXPECT_TRUE(Scanner::reopenMethod(s)->arguments.isEmpty());
    s.terminalBundle = "/Applications/WezTerm.app";
    EXPECT_EQ(Scanner::reopenMethod(s)->tool, "Contents/MacOS/wezterm");
    s.tmux = "/usr/bin/tmux";
    EXPECT_FALSE(Scanner::reopenMethod(s));
    // With tmux still set, the next two checks would get no method whatever the terminal was.
    s.tmux.reset();
    s.terminalBundle = "/Applications/Other.app";
    EXPECT_FALSE(Scanner::reopenMethod(s));
    s.terminalBundle = "/usr/bin/xterm";
    EXPECT_FALSE(Scanner::reopenMethod(s));
}

TEST(ResumeLinesTest, TmuxSocketWords) {
    // The result is a switch and its value as two words, even when argv joins them as -Lwork. -S
    // wins over -L, a switch without a value gives nothing, and the search ends at the tmux
    // command, so the -L after new is ignored.
    const std::vector<std::pair<QStringList, QStringList>> cases = {
        {{"tmux", "-L", "work", "new"}, {"-L", "work"}},
        {{"tmux", "-S", "/tmp/s"}, {"-S", "/tmp/s"}},
        {{"tmux", "-Lwork"}, {"-L", "work"}},
        {{"tmux", "-L", "a", "-S", "/b"}, {"-S", "/b"}},
        {{"tmux", "-2", "-L"}, {}},
        {{"tmux", "new", "-L", "x"}, {}},
        {{"tmux"}, {}},
    };
    for (const auto& [argv, socket] : cases)
        EXPECT_EQ(Scanner::tmuxSocket(argv), socket) << argv.join(' ').toStdString();
}

} // namespace

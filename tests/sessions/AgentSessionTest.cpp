/*
 * Checks the wording and small decisions that an AgentSession derives from its own fields, such as
 * its id, its restart sentence and its shortened directory. The session() helper builds a baseline
 * record with a made-up pid and start time, and each test changes just the fields it is about. The
 * tables compare exact user-visible sentences, so a change of wording has to be made here as well.
 */
#include "sessions/AgentSession.h"

#include "SessionsTestKit.h"

#include <gtest/gtest.h>

namespace {

AgentSession session(std::optional<QString> terminal, std::optional<QString> bundle,
                     std::optional<QString> tmux = std::nullopt) {
    AgentSession s;
    s.harness = "claude-code";
    s.pid = 42;
    // The fraction .999 tells truncating from rounding: the id must end in 1700000000, where
    // rounding would give 1700000001.
    s.started = 1700000000.999;
    s.tty = "/dev/pts/3";
    s.terminal = terminal;
    s.terminalBundle = bundle;
    s.tmux = tmux;
    return s;
}

TEST(AgentSessionTest, IdTruncatesTheStartTime) {
    AgentSession a = session("kitty", std::nullopt);
    EXPECT_EQ(a.id(), "42@1700000000");
    AgentSession b = a;
    // The busy flag counts for equality but not for the id, so a session keeps its id while its
    // state changes, and a comparison still notices the change.
    b.busy = true;
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
}

TEST(AgentSessionTest, DisplayNames) {
    EXPECT_EQ(AgentSession::displayName("claude-code"), "Claude Code");
    EXPECT_EQ(AgentSession::displayName("vistrel-legacy"), "Vistrel (legacy)");
    EXPECT_EQ(AgentSession::displayName("mystery"), "mystery");
}

TEST(AgentSessionTest, RestartEffectAndWhetherItResumesOnItsOwn) {
    struct Case {
        AgentSession s;
        QString effect;
        bool own;
    };
    // The curly apostrophe is an escape decoded as UTF-8. The help text for an unknown state has a
    // plain one, so the two sentences can't share a literal.
    auto cannotType = [](const QString& terminal) {
        return QString::fromUtf8("Corvane can\u2019t type into ") + terminal +
               ": Restart leaves it running and copies its resume command. Open in New Window "
               "(right click) quits it and resumes it in a new terminal window.";
    };
    const std::vector<Case> cases = {
        {session("tmux", std::nullopt, "/usr/bin/tmux"),
         "Restart quits it and resumes it in the same tmux pane.", true},
        {session("WezTerm", "/usr/bin/wezterm-gui"),
         "Restart quits it and resumes it in the same WezTerm tab.", true},
        {session("Ghostty", "/usr/bin/ghostty"),
         "Restart quits it and resumes it in a new Ghostty window.", true},
        {session("kitty", "/usr/bin/kitty"),
         "Restart quits it and resumes it in a new kitty window.", true},
        {session("VS Code", "/usr/share/code/code"), cannotType("VS Code"), false},
        {session(std::nullopt, std::nullopt), cannotType("its terminal"), false},
        {session(std::nullopt, "/Applications/kitty.app"),
         "Restart quits it and resumes it in a new terminal window.", true},
        // Said before the user acts: a restart there leaves it running.
        {session("xterm", "/usr/bin/xterm"), cannotType("xterm"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.s.restartEffect(), c.effect);
        EXPECT_EQ(c.s.resumesOnItsOwn(), c.own) << c.effect.toStdString();
    }
}

TEST(AgentSessionTest, UnknownStateHelp) {
    AgentSession s = session(std::nullopt, std::nullopt);
    s.resume = AgentSession::Resume::session("abc");
    EXPECT_EQ(s.unknownStateHelp(),
              "Corvane can't tell whether it's working, so it won't quit it. Quit it when it's "
              "done, then run claude --resume abc to continue.");
    // The resume id is still set, yet the command must go: an unknown launch overrides a known
    // session.
    s.launchUnknown = true;
    EXPECT_FALSE(s.unknownStateHelp().contains("--resume"));
}

TEST(AgentSessionTest, ShortDirectory) {
    AgentSession s = session(std::nullopt, std::nullopt);
    // Prefixes match whole path components: /Users/anna is not inside /Users/ann. A leading
    // /private is dropped when a path follows it, so /private/tmp/x becomes /tmp/x, but /private
    // alone stays. No directory gives no text.
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases = {
        {"/Users/ann", "~"},          {"/Users/ann/src", "~/src"}, {"/Users/anna", "/Users/anna"},
        {"/private/tmp/x", "/tmp/x"}, {"/private", "/private"},    {"/privateer", "/privateer"},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [cwd, expected] : cases) {
        s.cwd = cwd;
        EXPECT_EQ(s.shortDirectory("/Users/ann"), expected);
    }
}

} // namespace

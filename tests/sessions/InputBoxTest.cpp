// Screens of the agents from npm, captured in tmux (capture-pane -p -e) with their cursor: their
// empty input boxes, with a placeholder or none, and boxes that hold a draft, with the cursor
// after it or moved back to its start.
#include "sessions/InputBox.h"

#include "SessionsTestKit.h"

#include <gtest/gtest.h>

using namespace SessionsTestKit;
using InputBox::Draft;

namespace {

QString screen(const QString& name) {
    return QString::fromUtf8(readFile(qEnvironmentVariable("CORVANE_SOURCE_DIR") +
                                      "/tests/sessions/screens/" + name + ".screen"));
}

TEST(InputBoxTest, EachAgentsBoxIsReadFromItsScreen) {
    struct Case {
        const char* screen;
        const char* harness;
        int x, y;
        Draft draft;
    };
    const Case cases[] = {
        {"claude-after-clear", "claude-code", 2, 10, Draft::empty},
        {"claude-placeholder", "claude-code", 2, 10, Draft::empty},
        {"claude-draft", "claude-code", 8, 10, Draft::text},
        {"claude-draft-home", "claude-code", 2, 10, Draft::text},
        {"claude-two-lines", "claude-code", 10, 11, Draft::text},
        {"claude-shell-mode-empty", "claude-code", 2, 17, Draft::empty},
        {"claude-shell-mode", "claude-code", 11, 17, Draft::text},
        {"codex-empty", "codex", 2, 36, Draft::empty},
        {"codex-draft", "codex", 12, 36, Draft::text},
        {"codex-draft-home", "codex", 2, 36, Draft::text},
        {"pi-empty", "pi", 0, 22, Draft::empty},
        {"pi-draft", "pi", 10, 22, Draft::text},
        {"pi-draft-home", "pi", 0, 22, Draft::text},
        {"opencode-empty", "opencode", 26, 20, Draft::empty},
        {"opencode-draft", "opencode", 36, 20, Draft::text},
        // Its placeholder is coloured as the theme has it: text the cursor is not after is not
        // told from it.
        {"opencode-draft-home", "opencode", 26, 20, Draft::unknown},
        // The cursor outside the box: a dialog or a menu has it.
        {"claude-draft", "claude-code", 0, 3, Draft::unknown},
        {"codex-empty", "codex", 0, 39, Draft::unknown},
        {"opencode-empty", "opencode", 0, 2, Draft::unknown},
        // Another agent's screen, or an agent whose box is not known.
        {"pi-draft", "claude-code", 10, 22, Draft::unknown},
        {"claude-draft", "hermes", 8, 10, Draft::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " as " + c.harness);
        const QString text = screen(c.screen);
        ASSERT_FALSE(text.isEmpty());
        EXPECT_EQ(InputBox::read(c.harness, text, c.x, c.y), c.draft);
    }
}

TEST(InputBoxTest, StylesAndEscapesAreReadAsTheTerminalShowsThem) {
    const QString rule = QString(40, QChar(0x2500));
    auto box = [&rule](const QString& row) {
        return rule + "\n" + row + "\n" + rule + "\n";
    };
    struct Case {
        QString row;
        Draft draft;
    };
    const Case cases[] = {
        // Faint after a colour given by its parts, which holds a 2 among its words.
        {"\x1b[38;2;2;2;2m\u276f \x1b[2mTry this\x1b[0m", Draft::empty},
        {"\u276f \x1b[2mTry \x1b[22mthis", Draft::text},
        {"\u276f \x1b[7mT\x1b[27;2mry this", Draft::empty},
        {"\u276f \x1b[7mx\x1b[0m", Draft::text},
        {"\u276f \x1b[7mx\x1b[27my", Draft::text},
        {"\u276f \x1b]8;;https://example.org\x07link\x1b]8;;\x07", Draft::text},
        {"\u276f \x1b]8;;\x1b\\\x1b[2mfaint", Draft::empty},
        {"\u276f \u00a0\x1b[7m \x1b[0m", Draft::empty},
        {"> fix it", Draft::unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row.toStdString());
        EXPECT_EQ(InputBox::read("claude-code", box(c.row), 2, 1), c.draft);
    }
}

} // namespace

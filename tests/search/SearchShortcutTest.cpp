#include "search/SearchShortcut.h"

#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QKeyEvent>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace {

// The X key codes of a few keys (the kernel's codes plus 8).
constexpr quint32 xK = 45, xDelete = 22, xEscape = 9, xF5 = 71, xF13 = 191, xPeriod = 60,
                  xKeypad5 = 84, xKeypadEnter = 104, xUnknown = 250;

QKeyEvent press(quint32 xCode, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
    return QKeyEvent(QEvent::KeyPress, Qt::Key_unknown, modifiers, xCode, 0, 0, text);
}

} // namespace

TEST(SearchShortcut, KeyCapsPutTheModifiersInOrderBeforeTheLabel) {
    EXPECT_EQ(SearchShortcut::standard().keycaps(), QStringList({"Shift", "Super", "K"}));
    const SearchShortcut all{40, 0x1000 | 0x800 | 0x200 | 0x100, "K"};
    EXPECT_EQ(all.keycaps(), QStringList({"Ctrl", "Alt", "Shift", "Super", "K"}));
    EXPECT_EQ(all.text(), "Ctrl+Alt+Shift+Super+K");
    EXPECT_EQ(SearchShortcut::modifierKeycaps(0x100 | 0x1000), QStringList({"Ctrl", "Super"}));
}

TEST(SearchShortcut, OnlyAModifierOtherThanShiftOrAFunctionKeyMakesAGlobalShortcut) {
    const std::pair<SearchShortcut, bool> cases[] = {
        {{96, 0, "F5"}, true},
        {{96, SearchShortcut::shift, "F5"}, true},
        {{90, 0, "F20"}, true},
        {{40, SearchShortcut::shift, "K"}, false},
        {{40, 0, "K"}, false},
        {{40, SearchShortcut::control, "K"}, true},
        {{40, SearchShortcut::option, "K"}, true},
        {{51, SearchShortcut::command, "Backspace"}, true},
    };
    for (const auto& [shortcut, global] : cases)
        EXPECT_EQ(shortcut.canBeGlobal(), global) << shortcut.keyLabel.toStdString();
}

TEST(SearchShortcut, TheStoredFormRoundTripsAndAnythingElseReadsAsNone) {
    UserDefaults defaults = UserDefaults::standard();
    EXPECT_EQ(SearchShortcut::stored(defaults), SearchShortcut::standard());
    const SearchShortcut mine{38, SearchShortcut::command | SearchShortcut::option, "J"};
    SearchShortcut::store(mine, defaults);
    EXPECT_EQ(SearchShortcut::stored(defaults), mine);
    SearchShortcut::store(std::nullopt, defaults);
    EXPECT_EQ(SearchShortcut::stored(defaults), std::nullopt); // cleared, not the standard

    const QVariantMap broken[] = {
        {{"keyCode", "40"}, {"modifiers", 768}, {"label", "K"}},
        {{"keyCode", 40}, {"modifiers", 768}},
        {{"keyCode", 40}, {"modifiers", 768}, {"label", 5}},
        {{"keyCode", qlonglong(1) << 33}, {"modifiers", 768}, {"label", "K"}},
        {{"keyCode", -1}, {"modifiers", 768}, {"label", "K"}},
    };
    for (const QVariantMap& entry : broken) {
        defaults.setValue(SearchShortcut::defaultsKey, entry);
        EXPECT_EQ(SearchShortcut::stored(defaults), std::nullopt);
    }
    defaults.setValue(SearchShortcut::defaultsKey, "K");
    EXPECT_EQ(SearchShortcut::stored(defaults), std::nullopt);
}

TEST(SearchShortcut, AKeyPressGivesThePositionModifiersAndCap) {
    TestEnvironment::setEnv("XKB_DEFAULT_LAYOUT", "us");
    TestEnvironment::setEnv("DISPLAY", std::nullopt);
    struct Case {
        QKeyEvent event;
        std::optional<SearchShortcut> shortcut;
    };
    const Case cases[] = {
        {press(xK, Qt::ShiftModifier | Qt::MetaModifier, "K"), SearchShortcut::standard()},
        {press(xK, Qt::ControlModifier | Qt::KeypadModifier, "\x0b"),
         SearchShortcut{40, SearchShortcut::control, "K"}},
        {press(xDelete, Qt::MetaModifier),
         SearchShortcut{51, SearchShortcut::command, "Backspace"}},
        {press(xEscape, Qt::AltModifier), SearchShortcut{53, SearchShortcut::option, "Esc"}},
        {press(xF5, Qt::NoModifier), SearchShortcut{96, 0, "F5"}},
        {press(xF13, Qt::NoModifier), SearchShortcut{105, 0, "F13"}},
        {press(xPeriod, Qt::MetaModifier), SearchShortcut{47, SearchShortcut::command, "."}},
        {press(xKeypadEnter, Qt::MetaModifier),
         SearchShortcut{76, SearchShortcut::command, "Key 76"}},
        {press(xUnknown, Qt::MetaModifier), std::nullopt},
        {press(xKeypad5, Qt::MetaModifier), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SearchShortcut::fromKeyDown(c.event), c.shortcut) << c.event.nativeScanCode();
}

TEST(SearchShortcut, TheSendHintFollowsTheKeyboardLayout) {
    TestEnvironment::setEnv("DISPLAY", std::nullopt);
    TestEnvironment::setEnv("XKB_DEFAULT_LAYOUT", "us");
    EXPECT_EQ(SearchShortcut::sendChatKeycap(), "Shift+.");
    TestEnvironment::setEnv("XKB_DEFAULT_LAYOUT", "de");
    EXPECT_EQ(SearchShortcut::sendChatKeycap(), ">");
}

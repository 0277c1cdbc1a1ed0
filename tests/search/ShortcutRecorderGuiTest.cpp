#include "search/ShortcutRecorder.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/ViewEnvironment.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

constexpr quint32 xK = 45, xDelete = 22, xForwardDelete = 119, xEscape = 9, xF5 = 71, xShift = 50,
                  xMeta = 133;

// A window that counts what reaches it.
class Target : public QWindow {
public:
    int keys = 0;
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

class ShortcutRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestEnvironment::setEnv("XKB_DEFAULT_LAYOUT", "us");
        window.resize(200, 100);
        window.show();
        window.requestActivate();
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));
    }
    void start() {
        recorder.toggle([this](const std::optional<SearchShortcut>& shortcut) {
            saved.push_back(shortcut);
            return accept;
        });
    }
    // A key press (or release) as the X server gives it.
    void key(quint32 xCode, int qtKey, Qt::KeyboardModifiers held,
             QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent event(type, qtKey, held, xCode, 0, 0);
        QCoreApplication::sendEvent(&window, &event);
    }
    void mouse(QEvent::Type type) {
        QMouseEvent event(type, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }

    Target window;
    QStringList hotKey;
    ShortcutRecorder recorder{{[this] { hotKey << "pause"; },
                               [this] {
                                   hotKey << "resume";
                               }}};
    std::vector<std::optional<SearchShortcut>> saved;
    bool accept = true;
};

} // namespace

TEST_F(ShortcutRecorderTest, EscapeCancelsDeleteClearsAndAModifiedDeleteIsAShortcut) {
    start();
    EXPECT_TRUE(recorder.isRecording());
    EXPECT_EQ(hotKey, QStringList({"pause"}));
    key(xEscape, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.monitoring());
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(hotKey, QStringList({"pause", "resume"}));

    for (const quint32 code : {xDelete, xForwardDelete}) {
        start();
        key(code, Qt::Key_Backspace, Qt::NoModifier);
        EXPECT_FALSE(recorder.isRecording());
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(saved.back(), std::nullopt);
    }

    saved.clear();
    start();
    key(xDelete, Qt::Key_Backspace, Qt::MetaModifier);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], (SearchShortcut{51, SearchShortcut::command, "Backspace"}));
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(window.keys, 0); // every key went to the recorder

    start();
    key(xF5, Qt::Key_F5, Qt::NoModifier); // a function key needs no modifier
    EXPECT_EQ(saved.back(), (SearchShortcut{96, 0, "F5"}));
}

TEST_F(ShortcutRecorderTest, ARefusedCombinationKeepsRecordingWithItsMessage) {
    start();
    key(xShift, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(recorder.keycaps(), QStringList({"Shift"}));
    key(xK, Qt::Key_K, Qt::ShiftModifier);
    EXPECT_EQ(recorder.keycaps(), QStringList({"Shift", "K"}));
    EXPECT_EQ(recorder.problem(), "Add Super, Alt or Ctrl");
    EXPECT_TRUE(saved.empty());
    // Letting go of every modifier keeps the message; pressing one shows it instead.
    key(xShift, Qt::Key_Shift, Qt::ShiftModifier, QEvent::KeyRelease);
    EXPECT_EQ(recorder.problem(), "Add Super, Alt or Ctrl");
    key(xMeta, Qt::Key_Meta, Qt::NoModifier);
    EXPECT_EQ(recorder.keycaps(), QStringList({"Super"}));
    EXPECT_FALSE(recorder.problem());

    accept = false;
    key(xK, Qt::Key_K, Qt::MetaModifier);
    EXPECT_EQ(recorder.problem(), "That shortcut isn't available");
    EXPECT_TRUE(recorder.isRecording());
    accept = true;
    key(xK, Qt::Key_K, Qt::MetaModifier | Qt::AltModifier);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(saved.back(),
              (SearchShortcut{40, SearchShortcut::command | SearchShortcut::option, "K"}));
}

TEST_F(ShortcutRecorderTest, AClickEndsRecordingAndStillReachesItsTarget) {
    start();
    mouse(QEvent::MouseButtonPress);
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_EQ(window.presses, 1);
    EXPECT_TRUE(saved.empty());
    // That click was on the record button: it must not start a new recording.
    start();
    EXPECT_FALSE(recorder.isRecording());
    mouse(QEvent::MouseButtonRelease);
    ASSERT_TRUE(waitUntil([&] { return !recorder.monitoring(); }));
    start();
    EXPECT_TRUE(recorder.isRecording());
    start(); // a second toggle ends it
    EXPECT_FALSE(recorder.isRecording());
}

TEST_F(ShortcutRecorderTest, AnotherWindowTakingTheFocusEndsRecording) {
    start();
    QWindow other;
    other.resize(50, 50);
    other.show();
    other.requestActivate();
    ASSERT_TRUE(waitUntil([&] { return !recorder.isRecording(); }));
    EXPECT_FALSE(recorder.monitoring());
    EXPECT_EQ(hotKey, QStringList({"pause", "resume"}));
}

// The panel's views hold Escape and their cards open while the app's own recorder records.
TEST_F(ShortcutRecorderTest, TheViewsSeeTheSharedRecorderRecording) {
    const auto recording = [] {
        return ViewEnvironment::current().recordingShortcut();
    };
    ShortcutRecorder& shared = ShortcutRecorder::shared();
    EXPECT_FALSE(recording());
    shared.toggle([](const std::optional<SearchShortcut>&) { return false; });
    ASSERT_TRUE(shared.isRecording());
    EXPECT_TRUE(recording());
    shared.stop();
    EXPECT_FALSE(recording());
}

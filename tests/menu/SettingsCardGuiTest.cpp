/*
 * Drives the settings card with real clicks and key events and checks both what it shows and what
 * it writes to the companion. The fixture loads the QML card into a small window over a preview
 * companion with search turned on and the standard shortcut set. Clicks travel from the item
 * through the card to the companion, and the tests read the settings or panel state back.
 * Animations run on the test's clock, so they move only when a test advances it. Two tests work on
 * the row models directly, without looking at the card's own items.
 */
#include "companion/AppSettings.h"
#include "companion/Companion.h"
#include "companion/CompanionCommands.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuPanelModel.h"
#include "menu/panel/SettingsRowModel.h"
#include "menu/settings/PelmSwitchIndicator.h"
#include "menu/settings/SearchShortcutRowModel.h"
#include "search/ShortcutRecorder.h"
#include "support/QtPrinters.h"
#include "support/QuickInput.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/Colors.h"
#include "ui/ViewTestEnvironment.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

// The settings card on the preview model in a window of its own, on the test's clock.

namespace {

// X key codes, sent along with the Qt key in each event. xDelete is the Backspace key.
constexpr quint32 xK = 45, xDelete = 22, xEscape = 9, xShift = 50;

struct SettingsCardGuiTest : ::testing::Test {
    void SetUp() override {
        TestEnvironment::pinLocale("en_US");
        // Fixes the layout, so that key code 45 means K whatever keyboard the machine is set to.
        TestEnvironment::setEnv("XKB_DEFAULT_LAYOUT", "us");
        companion = std::make_unique<Companion>(Companion::PreviewTag{}, PreviewFixture::load());
        // Search must be available and on, with a known shortcut, so that every test starts from
        // the same card.
        companion->settings().setSearchAvailable(true);
        companion->commands().setSearch(true);
        companion->commands().setSearchShortcut(SearchShortcut::standard());
        QQmlComponent component(
            &engine,
            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/SettingsCard.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        root = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"companion", QVariant::fromValue(static_cast<QObject*>(companion.get()))}}));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        // This sets only the visual parent. Ownership stays with the fixture, which is why
        // TearDown deletes the item.
        root->setParentItem(window.contentItem());
        root->setWidth(245);
        window.setColor(Colors::menuBackground());
        window.resize(245, 600);
        window.show();
        window.requestActivate();
        // Key events and clicks need an active window, and the rows may appear later than the card
        // itself, so both are awaited.
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == &window; }));
        ASSERT_TRUE(waitUntil([&] { return row("SettingSwitch", "Launch at login"); }));
    }
    // Runs before the members are destroyed, so the card goes while its engine and companion still
    // exist. After a failed SetUp root may be null, which delete accepts.
    void TearDown() override { delete root; }

    // A row of the card by its QML type and title.
    QQuickItem* row(const char* type, const QString& title) {
        // Compared by prefix because the engine appends a generated suffix to the class name of a
        // QML type.
        return QuickInput::find(root, [&](QQuickItem* item) {
            return QString::fromUtf8(item->metaObject()->className()).startsWith(type) &&
                   item->property("title").toString() == title;
        });
    }
    void click(QQuickItem* item) {
        QuickInput::click(item);
        QCoreApplication::processEvents();
    }
    // held is the modifier state the event reports. A press of Shift itself can carry NoModifier,
    // as the key was not yet down before it.
    void key(quint32 xCode, int qtKey, Qt::KeyboardModifiers held,
             QEvent::Type type = QEvent::KeyPress) {
        QKeyEvent event(type, qtKey, held, xCode, 0, 0);
        QCoreApplication::sendEvent(&window, &event);
    }
    // The grabbed image is in device pixels, so the scene point is scaled: at a ratio of 2, point
    // (10, 5) is read at (20, 10).
    QColor pixel(QQuickItem* item, QPointF at) {
        const QImage image = window.grabWindow();
        return image.pixelColor(item->mapToScene(at).toPoint() * image.devicePixelRatio());
    }

    // Members are destroyed in reverse order: window, engine, companion, and the test environment
    // with its clock last.
    ViewTestEnvironment env;
    std::unique_ptr<Companion> companion;
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* root = nullptr;
};

// Allows 8 levels per channel for blending and rounding: 200 matches 208 but not 209. Alpha is not
// compared.
bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8 &&
           std::abs(a.blue() - b.blue()) <= 8;
}

} // namespace

TEST_F(SettingsCardGuiTest, ASwitchRowWritesTheModelAndItsKnobGlidesAcross) {
    // SetUp left search on; the test starts from off so that the first glide goes from left to
    // right.
    companion->commands().setSearch(false);
    QQuickItem* search = row("SettingSwitch", "Enable Corvane Search");
    auto* indicator = qobject_cast<PelmSwitchIndicator*>(QuickInput::find(
        search, [](QQuickItem* i) { return qobject_cast<PelmSwitchIndicator*>(i); }));
    ASSERT_NE(indicator, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !indicator->isOn(); }));
    // isOn changes at once while the knob still travels. 130 ms of test time brings it to rest
    // before position is read.
    env.advance(130);
    ASSERT_EQ(indicator->position(), 0);
    const QPointF centre(indicator->width() / 2, indicator->height() / 2);
    // The knob rests 9 to either side of the centre, the same distance that knobOffset reports as
    // -9 and 9. A white pixel at one of these points means the knob is there.
    const QPointF left = centre - QPointF(9, 0), right = centre + QPointF(9, 0);
    EXPECT_TRUE(near(pixel(indicator, left), Qt::white));

    click(search);
    EXPECT_TRUE(companion->settings().searchEnabled());
    ASSERT_TRUE(waitUntil([&] { return indicator->isOn(); }));
    EXPECT_EQ(indicator->knobOffset(), -9) << "starts where it was";
    env.advance(60);
    EXPECT_GT(indicator->knobOffset(), 0) << "past the middle at half time (ease-out)";
    EXPECT_LT(indicator->knobOffset(), 9);
    // Together with the 60 above this makes 130 ms, enough to finish the glide.
    env.advance(70);
    EXPECT_EQ(indicator->knobOffset(), 9);
    EXPECT_TRUE(near(pixel(indicator, right), Qt::white));
    // The place the knob has left now shows the track in its "on" colour.
    EXPECT_TRUE(near(pixel(indicator, left), Colors::corvaneAccent()));

    // And back.
    click(search);
    EXPECT_FALSE(companion->settings().searchEnabled());
    ASSERT_TRUE(waitUntil([&] { return !indicator->isOn(); }));
    env.advance(130);
    EXPECT_EQ(indicator->knobOffset(), -9);
}

TEST_F(SettingsCardGuiTest, RefreshClosesTheCardAndAChoiceLeavesItOpen) {
    // Marks the card as the open one. Picking a value must leave this mode alone, while Refresh
    // must clear it.
    companion->panel().setExtensionMode(QStringLiteral("settings"));
    click(row("StatusDisplayRow", "Spend limit %"));
    EXPECT_EQ(companion->settings().statusDisplay(), StatusDisplay::budgetPercent);
    EXPECT_EQ(companion->panel().extensionMode(), "settings");
    click(row("SettingsMenuItem", "Refresh"));
    EXPECT_EQ(companion->panel().extensionMode(), std::nullopt);
}

TEST_F(SettingsCardGuiTest, TheShortcutRowShowsWhatTheRecorderAndTheModelHold) {
    // A recorder of the test's own, with callbacks that do nothing, so the shared one stays
    // untouched.
    ShortcutRecorder recorder{{[] {},
                               [] {
                               }}};
    // Held by pointer because the end of the test destroys the row while the recorder lives on.
    auto shortcutRow = std::make_unique<SearchShortcutRowModel>();
    shortcutRow->setRecorder(&recorder);
    shortcutRow->setCompanion(companion.get());
    SearchShortcutRowModel& r = *shortcutRow;
    const QStringList standard{"Shift", "Super", "K"};

    EXPECT_EQ(r.keycaps(), standard);
    EXPECT_FALSE(r.showsReset());
    EXPECT_EQ(r.hint(), "");
    EXPECT_EQ(r.accessibleValue(), "Shift Super K");

    // Cleared: the placeholder and the reset button; the reset brings the standard back.
    companion->commands().setSearchShortcut(std::nullopt);
    EXPECT_EQ(r.keycaps(), QStringList());
    EXPECT_EQ(r.placeholder(), "Record shortcut");
    EXPECT_TRUE(r.showsReset());
    EXPECT_EQ(r.accessibleValue(), "None");
    r.reset();
    EXPECT_EQ(r.keycaps(), standard);
    EXPECT_FALSE(r.showsReset());

    // Recording: no reset, the hint, the accent frame; held modifiers show as caps.
    companion->commands().setSearchShortcut(std::nullopt);
    r.record();
    ASSERT_TRUE(r.recording());
    EXPECT_FALSE(r.showsReset());
    EXPECT_EQ(r.placeholder(), "Press shortcut\u2026");
    EXPECT_EQ(r.hint(), "Esc to cancel \u00b7 Backspace to clear");
    EXPECT_EQ(r.frameColor(), Colors::corvaneAccent());
    EXPECT_EQ(r.accessibleValue(), "Recording");
    key(xShift, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(r.keycaps(), QStringList({"Shift"}));

    // Refused: its caps, and the problem in the problem colour, until a modifier is held again.
    key(xK, Qt::Key_K, Qt::ShiftModifier);
    // Shift and K alone are refused: the row keeps recording and shows the refused keys until the
    // next modifier press.
    EXPECT_EQ(r.keycaps(), QStringList({"Shift", "K"}));
    EXPECT_TRUE(r.hasProblem());
    EXPECT_EQ(r.hint(), "Add Super, Alt or Ctrl");
    EXPECT_EQ(r.frameColor(), Colors::problem());
    key(xShift, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(r.hasProblem());
    EXPECT_EQ(r.hint(), "Esc to cancel \u00b7 Backspace to clear");

    // Taken: saved through the model, which now shows it.
    key(xK, Qt::Key_K, Qt::MetaModifier);
    EXPECT_FALSE(r.recording());
    // Key code 45 went in and 40 is stored: a saved shortcut numbers its keys differently from the
    // X event. Super arrives as Qt's MetaModifier and is kept as command.
    EXPECT_EQ(companion->settings().searchShortcut(),
              (SearchShortcut{40, SearchShortcut::command, "K"}));
    EXPECT_EQ(r.keycaps(), QStringList({"Super", "K"}));
    EXPECT_TRUE(r.showsReset());

    // Escape keeps it; Delete clears it.
    r.record();
    key(xEscape, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(r.recording());
    EXPECT_EQ(r.keycaps(), QStringList({"Super", "K"}));
    r.record();
    key(xDelete, Qt::Key_Backspace, Qt::NoModifier);
    EXPECT_EQ(companion->settings().searchShortcut(), std::nullopt);
    EXPECT_EQ(r.placeholder(), "Record shortcut");

    // The row going away ends the recording.
    r.record();
    // Asserted first, as the checks after the reset would prove nothing if no recording had been
    // running.
    ASSERT_TRUE(recorder.isRecording());
    // The reference r dangles from here on, so only the recorder is asked.
    shortcutRow.reset();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.monitoring());
}

TEST_F(SettingsCardGuiTest, RecordingThroughTheSharedRecorderHoldsTheSettingsCardOpen) {
    MenuPanelModel panel(*companion);
    SettingsRowModel settings;
    settings.setPanel(&panel);
    // Starts a recording on the recorder shared by the whole process. The settings row model
    // notices and sets the panel mode itself; the test never does.
    ShortcutRecorder::shared().toggle([](const std::optional<SearchShortcut>&) { return false; });
    EXPECT_TRUE(settings.recording());
    EXPECT_EQ(companion->panel().extensionMode(), "settings");
    // Ends the recording, which also clears the mode. Without it the shared recorder would still
    // be recording when the next test in this process begins.
    ShortcutRecorder::shared().stop();
    EXPECT_FALSE(settings.recording());
    EXPECT_EQ(companion->panel().extensionMode(), std::nullopt);
}

#include "resources/Fonts.h"
#include "search/SearchSetupController.h"
#include "search/SearchSetupLayout.h"
#include "search/SearchSetupPageModel.h"
#include "search/SearchSetupPreview.h"
#include "search/SearchSetupWindow.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QQuickItem>
#include <gtest/gtest.h>

namespace {

using Row = SearchSetupModel::Row;

// The items of the name in the visual tree (a repeater's rows are not children of anyone else).
void collect(QQuickItem* item, const QString& name, QList<QQuickItem*>& found) {
    if (item->objectName() == name)
        found << item;
    for (QQuickItem* child : item->childItems())
        collect(child, name, found);
}

QQuickItem* find(SearchSetupWindow& window, const char* name, int index = 0) {
    QList<QQuickItem*> found;
    collect(window.rootObject(), QString::fromLatin1(name), found);
    EXPECT_LT(index, found.size()) << name;
    return index < found.size() ? found[index] : nullptr;
}

// A controller over the preview's fake services, shown and measured.
struct Shown {
    explicit Shown(const QString& state)
        : controller(SearchSetupPreview::enabling(state), SearchSetupPreview::services(state),
                     [this](const QUrl& url) { opened << url; }) {
        controller.onFinish = [this] {
            events << "finish";
        };
        controller.onClose = [this] {
            events << "close " + controller.outcome();
        };
        controller.show();
        EXPECT_TRUE(waitUntil([&] { return controller.window().placed(); }));
    }
    SearchSetupWindow& window() { return controller.window(); }

    SearchSetupController controller;
    QStringList events;
    QList<QUrl> opened;
};

} // namespace

class SearchSetupWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Fonts::install(); }
};

TEST_F(SearchSetupWindowTest, TheTextsFollowTheModeAndTheStoredShortcut) {
    EXPECT_EQ(SearchSetupPageModel::heading(true), "Set up Corvane Search");
    EXPECT_EQ(SearchSetupPageModel::heading(false), "Vistrel API keys");
    EXPECT_EQ(SearchSetupPageModel::explanation(true, SearchShortcut::standard()),
              "Press Shift+Super+K anywhere to find a session from any agent on this computer.\n"
              "Add a Vistrel API key to find your Vistrel sessions too.");
    EXPECT_TRUE(
        SearchSetupPageModel::explanation(true, std::nullopt).startsWith("Find a session "));
    EXPECT_EQ(SearchSetupPageModel::explanation(false, SearchShortcut::standard()),
              "Corvane Search finds your Vistrel sessions with these.");

    const Row none{VistrelSource::current}, saved{VistrelSource::current, true},
        stopped{VistrelSource::legacy, false, true};
    EXPECT_EQ(SearchSetupPageModel::initialFocus({saved, stopped}), 1);
    EXPECT_EQ(SearchSetupPageModel::initialFocus({none, stopped}), 1);
    EXPECT_EQ(SearchSetupPageModel::initialFocus({saved, none}), 1);
    EXPECT_EQ(SearchSetupPageModel::initialFocus({none, none}), 0);
    EXPECT_EQ(SearchSetupPageModel::initialFocus({saved, saved}), -1);
    EXPECT_EQ(SearchSetupPageModel::message(stopped), SearchSetupPageModel::stoppedText);
    Row failing = stopped;
    failing.problem = "No.";
    EXPECT_EQ(SearchSetupPageModel::message(failing), "No.");
}

TEST_F(SearchSetupWindowTest, TheWindowTakesThePagesHeightWithinTheScreen) {
    EXPECT_EQ(SearchSetupWindow::targetHeight(500, 600), 500);
    EXPECT_EQ(SearchSetupWindow::targetHeight(900, 600), 576);
    EXPECT_EQ(SearchSetupWindow::targetHeight(900, std::nullopt), 900);

    Shown shown("first");
    SearchSetupWindow& window = shown.window();
    EXPECT_EQ(window.width(), int(SearchSetupLayout::width));
    EXPECT_NEAR(window.height(), shown.controller.model().contentHeight(), 1);
    EXPECT_LT(window.height(), 600);
    EXPECT_EQ(window.title(), "Set up Corvane Search");

    // A message grows the page, and the window with it.
    const int before = window.height();
    shown.controller.model().edit(VistrelSource::current, "not a key");
    shown.controller.model().submit();
    EXPECT_TRUE(waitUntil([&] { return window.height() > before; }));
    EXPECT_TRUE(shown.events.isEmpty());
}

TEST_F(SearchSetupWindowTest, AnEnablingWindowOffersNotNowAndClosesDismissed) {
    Shown shown("first");
    QQuickItem* notNow = find(shown.window(), "notNow");
    ASSERT_TRUE(notNow);
    EXPECT_TRUE(notNow->isVisible());
    // The focus is in the first row's field, and Return submits: nothing typed completes.
    EXPECT_TRUE(waitUntil([&] { return find(shown.window(), "keyField", 0)->hasActiveFocus(); }));
    shown.controller.page().dismiss();
    EXPECT_EQ(shown.events, QStringList({"close dismissed"}));
    EXPECT_FALSE(shown.controller.finished());

    Shown completing("first");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&completing.window(), &enter);
    EXPECT_EQ(completing.events, QStringList({"finish", "close turned_on"}));
}

TEST_F(SearchSetupWindowTest, TheKeyEditingWindowShowsSavedAndStoppedRows) {
    Shown editing("editing");
    EXPECT_FALSE(find(editing.window(), "notNow")->isVisible());
    EXPECT_EQ(editing.window().title(), "Vistrel API keys");
    EXPECT_FALSE(find(editing.window(), "getKey", 0)->isVisible()); // the saved row
    EXPECT_FALSE(find(editing.window(), "keyField", 0)->isVisible());
    EXPECT_TRUE(find(editing.window(), "removeSaved", 0)->isVisible());
    EXPECT_TRUE(waitUntil([&] { return find(editing.window(), "keyField", 1)->hasActiveFocus(); }));

    // The saved box shows "Key saved" on the raised fill, a field box is near black.
    const QImage picture = editing.window().grabWindow();
    QQuickItem* saved = find(editing.window(), "keyBox", 0);
    const QPointF inside = saved->mapToScene(QPointF(saved->width() / 2, 4));
    EXPECT_EQ(picture.pixelColor(inside.toPoint()), QColor(17, 17, 17));

    editing.controller.page().openKeysPage(1);
    EXPECT_EQ(editing.opened, QList<QUrl>({VistrelSource(VistrelSource::legacy).keysPage()}));
    editing.controller.page().remove(0);
    EXPECT_TRUE(waitUntil([&] { return find(editing.window(), "keyField", 0)->isVisible(); }));
    editing.window().close();
    EXPECT_EQ(editing.events, QStringList({"close closed"}));

    Shown stopped("stopped");
    EXPECT_TRUE(waitUntil([&] { return find(stopped.window(), "keyField", 1)->hasActiveFocus(); }));
    EXPECT_EQ(find(stopped.window(), "message", 1)->property("text"),
              SearchSetupPageModel::stoppedText);
}

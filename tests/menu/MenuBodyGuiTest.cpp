/*
 * Runs the menu panel's QML on preview data in a real window and checks the texts, focus order and
 * panel state that clicks, keys and pinned values lead to. A test calls open() first, since root
 * is null until then, and each click or key ends in settle(), so that the checks read a screen
 * that has caught up. State the preview lacks, such as a CLI problem or a sign-in under way, comes
 * in through the root's pinned map. Time moves only as far as the tests advance it through env.
 */
#include "companion/Companion.h"
#include "companion/PanelState.h"
#include "menu/panel/MenuBody.h"
#include "menu/panel/MenuPanelModel.h"
#include "support/QuickInput.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "ui/ViewTestEnvironment.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The panel's body on the preview model in a window of its own.
struct MenuBodyGuiTest : ::testing::Test {
    void SetUp() override { TestEnvironment::pinLocale("en_US"); }
    void TearDown() override {
        // The window is only the visual parent and does not delete the item. It goes here, while
        // the panel, engine and window it uses still exist; root stays null when open() failed
        // early.
        if (root)
            delete root;
    }

    // A failed ASSERT returns from this method only, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    void open(const QVariantMap& pinned = {}) {
        QQmlComponent component(
            &engine,
            QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Menu/MenuPanel.qml")));
        ASSERT_FALSE(component.isError()) << component.errorString().toStdString();
        root = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{"panel", QVariant::fromValue(&panel)}, {"pinned", pinned}}));
        ASSERT_NE(root, nullptr) << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        window.resize(312, 800);
        window.show();
        settle();
    }
    MenuBody& body() { return *root->property("model").value<MenuBody*>(); }
    // Handling events can start timers, and timers can post new events, so the two alternate. One
    // call moves the time by 3 × 20 = 60 ms, which counts towards any delay a test waits for.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            env.advance(20);
        }
        window.contentItem()->polish();
        QCoreApplication::processEvents();
    }
    QQuickItem* find(const std::function<bool(QQuickItem*)>& test) {
        return QuickInput::find(window.contentItem(), test);
    }
    // Opacity is not passed down to an item's own value, so every ancestor is checked. Only
    // exactly 0 counts as hidden: a text halfway through a fade is still shown.
    static bool shown(QQuickItem* item) {
        for (QQuickItem* i = item; i; i = i->parentItem())
            if (!i->isVisible() || i->opacity() == 0)
                return false;
        return true;
    }
    // Finds a text by its exact wording, and only while it is shown; nullptr therefore means
    // absent, hidden or worded differently.
    QQuickItem* text(const QString& value) {
        return find([&](QQuickItem* i) {
            return i->inherits("QQuickText") && i->property("text").toString() == value && shown(i);
        });
    }
    void click(QQuickItem* item) {
        QuickInput::click(item);
        settle();
    }
    // Sent to the window, which passes the key on to the item with active focus, as it would for a
    // real key press.
    void key(Qt::Key k) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, k, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        }
        settle();
    }
    // What a screen reader says of the focused item.
    QString focused() const {
        // With no focused item, or one without an accessible interface, the name is empty rather
        // than a failure, so a Tab loop can record it and go on.
        QQuickItem* item = window.activeFocusItem();
        QAccessibleInterface* a = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return a ? a->text(QAccessible::Name) : QString();
    }

    ViewTestEnvironment env;
    Companion companion{Companion::PreviewTag{}, PreviewFixture::load()};
    MenuPanelModel panel{companion};
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem* root = nullptr;
};

TEST_F(MenuBodyGuiTest, ThePreviewAccountShowsItsRowsAccountAndCommands) {
    ASSERT_NO_FATAL_FAILURE(open());
    for (const char* t :
         {"Vistrel", "Other AI usage", "you@preview.example", "Connectors", "Settings", "Quit"})
        EXPECT_NE(text(t), nullptr) << t;
    EXPECT_EQ(text("Sign in to Pelm Corvane"), nullptr);
    // The body's padding follows the connection.
    EXPECT_EQ(root->property("topPadding").toDouble(), 17);
    EXPECT_EQ(root->property("leftPadding").toDouble(), 17);

    // The group of other agents opens from its header and shows its rows.
    QQuickItem* header = text("Other AI usage");
    // The same item is clicked twice, so the header has to survive the group's opening.
    click(header);
    EXPECT_TRUE(companion.panel().otherHarnessesExpanded());
    click(header);
    EXPECT_FALSE(companion.panel().otherHarnessesExpanded());
}

TEST_F(MenuBodyGuiTest, TabReachesTheRowsAndEnterPressesTheFocusedOne) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Items get active focus only in a window that has the focus itself, and focused() reads the
    // active focus item.
    window.requestActivate();
    QStringList order;
    // Stops at Quit; the limit of 12 ends the loop when Quit is never reached. What comes before
    // the account is not fixed here, only the four stops from the account on.
    for (int i = 0; i < 12 && !order.contains("Quit"); ++i) {
        key(Qt::Key_Tab);
        order << focused();
    }
    const qsizetype account = order.indexOf("Account: you@preview.example");
    ASSERT_GE(account, 0) << order.join(" | ").toStdString();
    EXPECT_EQ(order.mid(account, 4),
              QStringList({"Account: you@preview.example", "Connectors", "Settings", "Quit"}));

    // Back to Settings; Enter opens its card pinned, which takes the keys: Escape closes it.
    key(Qt::Key_Backtab);
    ASSERT_EQ(focused(), "Settings");
    key(Qt::Key_Return);
    EXPECT_EQ(companion.panel().extensionMode(), "settings");
    key(Qt::Key_Escape);
    // With the 60 ms in key() and the 60 ms in settle(), 320 ms have passed since Escape when the
    // mode is read.
    env.advance(200);
    settle();
    EXPECT_EQ(companion.panel().extensionMode(), std::nullopt);
}

TEST_F(MenuBodyGuiTest, TheCLICardFollowsTheInstallerAndShowsARefusedTerminal) {
    // An installer to follow (this build's own cannot run).
    CompanionHooks hooks;
    hooks.installerCommand = [] {
        return QStringLiteral("true");
    };
    // The hook is in place before open(), so the card is built with an installer available.
    companion.setHooks(hooks);
    ASSERT_NO_FATAL_FAILURE(open({{"cliProblem", "outdated"}, {"cliInstall", "working"}}));
    EXPECT_EQ(body().dump().elements.first().kind, int(MenuBodyLayout::Kind::CLIProblem));
    EXPECT_NE(text("Installing…"), nullptr);
    EXPECT_NE(text("This takes a minute. The app checks again when it finishes."), nullptr);
    EXPECT_EQ(text("Try in Terminal"), nullptr);

    // A failure: its text, the button back and the Terminal path.
    hooks.readPolicy = [] {
        return PolicySnapshot{PolicySnapshot::State::managedReady, {}, {}};
    };
    // The same hooks object is passed again, so the installer command set above stays in force
    // beside the policy.
    companion.setHooks(hooks);
    // The new map replaces the old one whole, which is why cliProblem is repeated; without it the
    // card would lose its pinned problem.
    root->setProperty("pinned", QVariantMap{{"cliProblem", "outdated"},
                                            {"cliInstall", "failed"},
                                            {"cliFailure", "The download failed."}});
    settle();
    EXPECT_NE(text("Update Pelm CLI"), nullptr);
    EXPECT_NE(text("The download failed."), nullptr);
    // A managed install refuses the Terminal: the card says so, since the message line is
    // hidden while it is shown.
    click(text("Try in Terminal"));
    EXPECT_NE(text("Use the policy-checked in-app installer, or contact IT."), nullptr);
}

TEST_F(MenuBodyGuiTest, SigningInShowsThePhaseInPlaceOfTheSignInRow) {
    ASSERT_NO_FATAL_FAILURE(open({{"connected", false}, {"signingIn", true}}));
    EXPECT_NE(text("Waiting for your browser…"), nullptr);
    EXPECT_NE(text("Approve the sign-in there."), nullptr);
    // A progress of 0 is not the same as no progress: the key's mere presence moves the text on
    // from waiting for the browser.
    root->setProperty(
        "pinned", QVariantMap{{"connected", false}, {"signingIn", true}, {"signInProgress", 0}});
    // 300 ms and the 60 ms of settle() let the fade reach opacity 0, the only value at which
    // text() stops finding the old wording.
    env.advance(300);
    settle();
    EXPECT_NE(text("Signing you in…"), nullptr);
    EXPECT_NE(text("This only takes a moment."), nullptr);
    EXPECT_EQ(text("Waiting for your browser…"), nullptr) << "the old text has faded out";
    EXPECT_EQ(root->property("topPadding").toDouble(), 10);
}

} // namespace

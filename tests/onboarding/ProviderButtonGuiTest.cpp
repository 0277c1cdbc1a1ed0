/*
 * Loads the real ProviderButton.qml from the app's resources and checks how it moves and looks.
 * Each test sets up the environment and fonts, creates the button with its first properties,
 * changes a property or sends a mouse event, and then calls env.advance before it reads animated
 * values. Items inside the button are found by object name, so renaming them in the QML breaks
 * these tests. Two tests also put the button in a window, one to read pixels and one to deliver a
 * hover.
 */
#include "resources/Fonts.h"
#include "ui/ViewTestEnvironment.h"

#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString text(const QQuickItem* item) {
    return item->property("text").toString();
}

TEST(ProviderButton, ANewTitleSlidesInOverTheOneShownBefore) {
    ViewTestEnvironment env;
    Fonts::install();
    // The engine is declared before the component and the button, so it is destroyed after them;
    // QML objects must not outlive their engine.
    QQmlEngine engine;
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/ProviderButton.qml")));
    // As the sign-in step makes it: the title arrives while the button is being made.
    std::unique_ptr<QObject> button(
        component.createWithInitialProperties({{"title", "Continue as you@preview.example"}}));
    ASSERT_TRUE(button) << component.errorString().toStdString();
    const auto* shown = button->findChild<QQuickItem*>("providerTitle");
    const auto* leaving = button->findChild<QQuickItem*>("leavingTitle");
    // Both pointers are dereferenced from here on, so a missing item has to end the test.
    ASSERT_TRUE(shown && leaving);

    // Made with its title, it stands there at once, with nothing leaving above it.
    EXPECT_EQ(text(shown), "Continue as you@preview.example");
    EXPECT_EQ(shown->opacity(), 1);
    EXPECT_EQ(shown->y(), 0);
    EXPECT_EQ(leaving->opacity(), 0);

    // Each change, also one in the middle of a slide, sends off the title shown before it.
    QString before = text(shown);
    for (const QString title :
         {"Signing out\u2026", "Sign in with Pelm", "Waiting for you to sign in\u2026"}) {
        SCOPED_TRACE(title.toStdString());
        button->setProperty("title", title);
        // Read before any time passes: the texts change over at once, with the old title still
        // fully visible and the new one still transparent.
        EXPECT_EQ(text(shown), title);
        EXPECT_EQ(text(leaving), before);
        EXPECT_EQ(leaving->opacity(), 1);
        EXPECT_EQ(shown->opacity(), 0);
        // Too short for the slide to end, so the next title in the list arrives in the middle of
        // it.
        env.advance(100);
        EXPECT_GT(shown->opacity(), 0);
        EXPECT_LT(leaving->y(), 0);
        before = title;
    }
    // Lets the last slide run to its end, which must leave the same resting values as at creation.
    env.advance(300);
    EXPECT_EQ(shown->opacity(), 1);
    EXPECT_EQ(shown->y(), 0);
    EXPECT_EQ(leaving->opacity(), 0);
}

// After a longer title has slid away the box fits the shorter one: the mark stays 8 points
// from its text.
TEST(ProviderButton, TheBoxFitsTheTitleOnceTheOldOneHasGone) {
    ViewTestEnvironment env;
    Fonts::install();
    QQmlEngine engine;
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/ProviderButton.qml")));
    std::unique_ptr<QObject> button(
        component.createWithInitialProperties({{"title", "Waiting for you to sign in\u2026"}}));
    ASSERT_TRUE(button) << component.errorString().toStdString();
    const auto* shown = button->findChild<QQuickItem*>("providerTitle");
    ASSERT_TRUE(shown);
    button->setProperty("title", "Sign in with Pelm");
    env.advance(1000);
    // The implicit width is what the text itself needs. A box still sized for the longer title
    // would be far wider; half a point allows for rounding.
    EXPECT_NEAR(shown->width(), shown->implicitWidth(), 0.5);
}

// Signed in, the yellow fills the rounded face and never its square corners.
TEST(ProviderButton, TheSweepKeepsTheRoundedCorners) {
    ViewTestEnvironment env;
    Fonts::install();
    QQuickWindow window;
    // Against black, yellow spilling into a corner shows up as a high red value.
    window.setColor(Qt::black);
    window.resize(360, 48);
    QQmlEngine engine;
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/ProviderButton.qml")));
    std::unique_ptr<QObject> made(component.createWithInitialProperties({{"title", "Sign in"}}));
    auto* button = qobject_cast<QQuickItem*>(made.get());
    ASSERT_TRUE(button) << component.errorString().toStdString();
    // This sets only the visual parent. The unique_ptr still owns the button and, declared after
    // the window, deletes it first.
    button->setParentItem(window.contentItem());
    window.show();
    button->setProperty("done", true);
    env.advance(1500);
    const QImage image = window.grabWindow();
    ASSERT_FALSE(image.isNull());
    // One pixel in from the corner lies outside the rounded face, while (20, 24) lies on it at
    // half the window's height. Both are image pixels, so they match window points only at a
    // device pixel ratio of 1.
    const QColor corner = image.pixelColor(1, 1);
    const QColor inside = image.pixelColor(20, 24);
    EXPECT_LT(corner.red(), 40) << corner.name().toStdString();
    EXPECT_GT(inside.red(), 200) << inside.name().toStdString();
    EXPECT_GT(inside.green(), 150) << inside.name().toStdString();
}

// The cancel cross names itself in the kit's tip, drawn like every tip of the app.
TEST(ProviderButton, TheCancelCrossShowsTheKitsTip) {
    ViewTestEnvironment env;
    Fonts::install();
    QQuickWindow window;
    window.resize(360, 48);
    QQmlEngine engine;
    QQmlComponent component(
        &engine,
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/Onboarding/ProviderButton.qml")));
    std::unique_ptr<QObject> made(component.createWithInitialProperties(
        {{"title", "Waiting for you to sign in\u2026"}, {"cancellable", true}}));
    auto* button = qobject_cast<QQuickItem*>(made.get());
    ASSERT_TRUE(button) << component.errorString().toStdString();
    button->setParentItem(window.contentItem());
    window.show();
    auto* cross = button->findChild<QQuickItem*>("cancelSignIn");
    ASSERT_TRUE(cross);
    // The centre of the cross in scene coordinates, which serve as window coordinates for the
    // event too.
    const QPointF at = cross->mapToScene(QPointF(cross->width() / 2, cross->height() / 2));
    QMouseEvent move(QEvent::MouseMove, at, at, window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // A move with no button pressed is a plain hover. sendEvent delivers it before returning, so
    // the time advanced next counts from the hover.
    QCoreApplication::sendEvent(&window, &move);
    env.advance(800);
    const QObject* tip = nullptr;
    // QML adds a suffix to the class names of its types, so only the start is compared. The tip
    // must also be shown, since an instance may exist while hidden.
    for (const QObject* child : cross->findChildren<QObject*>())
        if (QByteArray(child->metaObject()->className()).startsWith("HelpTip") &&
            child->property("shown").toBool())
            tip = child;
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->property("text").toString(), "Cancel");
}

} // namespace

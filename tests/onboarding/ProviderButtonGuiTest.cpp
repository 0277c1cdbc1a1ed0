#include "onboarding/OnboardingViews.h"
#include "ui/ViewTestEnvironment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString text(const QQuickItem* item) {
    return item->property("text").toString();
}

TEST(ProviderButton, ANewTitleSlidesInOverTheOneShownBefore) {
    ViewTestEnvironment env;
    OnboardingViews::install();
    QQmlEngine engine;
    QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/onboarding/ProviderButton.qml")));
    // As the sign-in step makes it: the title arrives while the button is being made.
    std::unique_ptr<QObject> button(
        component.createWithInitialProperties({{"title", "Continue as you@preview.example"}}));
    ASSERT_TRUE(button) << component.errorString().toStdString();
    const auto* shown = button->findChild<QQuickItem*>("providerTitle");
    const auto* leaving = button->findChild<QQuickItem*>("leavingTitle");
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
        EXPECT_EQ(text(shown), title);
        EXPECT_EQ(text(leaving), before);
        EXPECT_EQ(leaving->opacity(), 1);
        EXPECT_EQ(shown->opacity(), 0);
        env.advance(100);
        EXPECT_GT(shown->opacity(), 0);
        EXPECT_LT(leaving->y(), 0);
        before = title;
    }
    env.advance(300);
    EXPECT_EQ(shown->opacity(), 1);
    EXPECT_EQ(shown->y(), 0);
    EXPECT_EQ(leaving->opacity(), 0);
}

} // namespace

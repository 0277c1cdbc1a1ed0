#include "onboarding/kit/HoverCardTracker.h"
#include "support/Wait.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// A page that scrolls, with a view and its hover card at its top.
const char* page = R"(
import QtQuick
import Corvane.Onboarding
Flickable {
    width: 300
    height: 200
    contentHeight: 1000
    clip: true
    Rectangle {
        width: 100
        height: 60
        color: "red"
        HoverCard {
            objectName: "hoverCard"
            anchors.fill: parent
            card: Component { Rectangle { implicitWidth: 80; implicitHeight: 30 } }
        }
    }
}
)";

// The card open for the focused view goes once the page scrolls the view out of sight.
TEST(HoverCardGui, TheCardGoesWithItsViewOutOfSight) {
    QQuickView view;
    QQmlComponent component(view.engine());
    component.setData(page, QUrl());
    auto* root = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    view.setContent(QUrl(), &component, root);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.isExposed(); }));
    QQuickItem* card = root->findChild<QQuickItem*>("hoverCard");
    ASSERT_TRUE(card);
    QMetaObject::invokeMethod(card, "enter");
    ASSERT_TRUE(waitUntil([] { return HoverCardTracker::open() != nullptr; }));

    // A little: the view is still partly in sight, and its card stays.
    root->setProperty("contentY", 40);
    view.grabWindow();
    EXPECT_TRUE(HoverCardTracker::open());
    // Out of sight: it fades and closes.
    root->setProperty("contentY", 300);
    EXPECT_TRUE(waitUntil([] { return HoverCardTracker::open() == nullptr; }));
}

} // namespace

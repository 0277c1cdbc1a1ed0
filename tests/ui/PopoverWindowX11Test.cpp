// A popover's own window on a real X display: an information card lies over its view's
// neighbours and lets their clicks through, while a popover the user works in, or a card beside
// the panel that the pointer holds open, takes them.
#include "support/Wait.h"
#include "support/Xdotool.h"
#include "ui/PopoverWindow.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(PopoverWindowX11, OnlyACardOverItsViewLetsClicksThrough) {
    QQuickView below;
    below.setFlags(Qt::FramelessWindowHint);
    const QByteArray qml = R"(import QtQuick
MouseArea {
    property int clicks: 0
    width: 300
    height: 200
    onClicked: clicks++
})";
    QQmlComponent component(below.engine());
    component.setData(qml, QUrl("qrc:/test/PopoverNeighbour.qml"));
    auto* area = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(area) << component.errorString().toStdString();
    below.setContent(QUrl(), &component, area);
    below.setPosition(100, 100);
    below.show();
    ASSERT_TRUE(waitUntil([&] { return below.isExposed(); }));

    struct Case {
        const char* name;
        bool interactive;
        bool beside;
        int clicksBelow;
    };
    for (const Case& c :
         {Case{"information card", false, false, 1}, Case{"interactive", true, false, 0},
          Case{"card beside the panel", false, true, 0}}) {
        SCOPED_TRACE(c.name);
        SnappyPopoverCoordinator::Options options;
        options.interactive = c.interactive;
        options.beside = c.beside;
        PopoverWindow card(*below.engine(), options);
        card.setGeometry(150, 150, 120, 60);
        card.show();
        ASSERT_TRUE(waitUntil([&] { return card.isExposed(); }));
        const int before = area->property("clicks").toInt();
        xdotool({"mousemove", "200", "180", "click", "1"});
        if (c.clicksBelow > 0) {
            EXPECT_TRUE(waitUntil(
                [&] { return area->property("clicks").toInt() == before + c.clicksBelow; }, 10s));
        } else {
            // The click lands on the popover: outside it the neighbour still hears one.
            xdotool({"mousemove", "120", "120", "click", "1"});
            ASSERT_TRUE(waitUntil([&] { return area->property("clicks").toInt() > before; }, 10s));
            EXPECT_EQ(area->property("clicks").toInt(), before + 1);
        }
    }
}

} // namespace

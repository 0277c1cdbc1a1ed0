// The fade mask under the scene graph's shaders (OpenGL on Mesa under Xvfb): a real alpha mask,
// so what lies behind the faded content shows through, whatever its colour.
#include "support/Wait.h"

#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>

namespace {

TEST(FadeMaskX11, TheContentFadesLinearlyTowardsTheTopOverWhatLiesBehind) {
    QQuickView view;
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setColor(QColor(230, 120, 40)); // no surface of the kit's: a ramp could not pass for it
    const QByteArray qml = R"(import QtQuick
import Corvane.UI
Item {
    width: 200
    height: 100
    FadeMask {
        objectName: "mask"
        x: 0
        y: 0
        width: 200
        height: 100
        fadeTop: 20
        Rectangle { anchors.fill: parent; color: "white" }
    }
})";
    QQmlComponent component(view.engine());
    component.setData(qml, QUrl("qrc:/test/FadeMaskTest.qml"));
    auto* root = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    view.setContent(QUrl(), &component, root);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.isExposed(); }));
    const QImage picture = view.grabWindow();
    ASSERT_EQ(view.rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);

    const QColor behind(230, 120, 40);
    // The share of the content at a point: 0 where only what lies behind shows.
    const auto share = [&](int x, int y) {
        const QColor c = picture.pixelColor(x, y);
        return double(c.blue() - behind.blue()) / (255 - behind.blue());
    };
    struct Probe {
        int x, y;
        double expected;
    };
    for (const Probe& p : std::vector<Probe>{
             {150, 50, 1.0}, {150, 5, 5.5 / 20}, {150, 15, 15.5 / 20}, {10, 2, 2.5 / 20}})
        EXPECT_NEAR(share(p.x, p.y), p.expected, 0.04) << p.x << "," << p.y;
}

} // namespace

#include "ui/Colors.h"
#include "ui/Metrics.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <gtest/gtest.h>

namespace {

QVariant evaluate(QQmlEngine& engine, const QByteArray& imports, const QByteArray& expression) {
    QQmlComponent component(&engine);
    component.setData(imports + "\nQtObject { property var value: " + expression + " }\n", QUrl());
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object ? object->property("value") : QVariant();
}

// QtQuick exports types of its own (Palette among them) that could shadow the kit's names.
TEST(ViewKit, TheSingletonsReachQmlBesideQtQuick) {
    QQmlEngine engine;
    for (const QByteArray imports :
         {"import QtQuick\nimport Corvane.UI", "import Corvane.UI\nimport QtQuick"}) {
        SCOPED_TRACE(imports.toStdString());
        EXPECT_EQ(evaluate(engine, imports, "Colors.mutedText").value<QColor>(),
                  Colors::mutedText());
        EXPECT_EQ(evaluate(engine, imports, "Metrics.menuPanelWidth").toDouble(),
                  Metrics::menuPanelWidth());
    }
}

} // namespace

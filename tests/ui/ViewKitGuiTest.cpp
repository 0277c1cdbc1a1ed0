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

double implicitWidth(QQmlEngine& engine, const QByteArray& item) {
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Corvane.UI\n" + item + "\n", QUrl());
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object ? object->property("implicitWidth").toDouble() : -1;
}

// A view moved from a hand-set font to the kit's must draw the same: every weight the app bundles
// keeps its own cut, in a Text as in a PlainText.
TEST(ViewKit, TheKitsFontDrawsAsTheHandSetOne) {
    QQmlEngine engine;
    const QByteArray text = "text: 'Sonnet 4.5 spent $12.40'; ";
    for (const QByteArray weight :
         {"Font.Light", "Font.Normal", "Font.Medium", "Font.DemiBold", "Font.Bold"}) {
        SCOPED_TRACE(weight.toStdString());
        const double byHand = implicitWidth(
            engine, "Text { " + text +
                        "font.family: 'Inter'; font.pixelSize: 12; font.weight: " + weight + " }");
        EXPECT_GT(byHand, 0);
        EXPECT_EQ(implicitWidth(engine, "Text { " + text +
                                            "font: Typeface.font(Metrics.labelSize, " + weight +
                                            ") }"),
                  byHand);
        EXPECT_EQ(implicitWidth(engine, "PlainText { " + text +
                                            "font.pixelSize: Metrics.labelSize; font.weight: " +
                                            weight + " }"),
                  byHand);
    }
    // A whole font given to a PlainText wins over the label's own family and size.
    for (const QByteArray font : {"Typeface.pelm(Metrics.pageTextSize, Font.DemiBold)",
                                  "Typeface.font(Metrics.titleSize)"}) {
        SCOPED_TRACE(font.toStdString());
        EXPECT_EQ(implicitWidth(engine, "PlainText { " + text + "font: " + font + " }"),
                  implicitWidth(engine, "Text { " + text + "font: " + font + " }"));
    }
}

} // namespace

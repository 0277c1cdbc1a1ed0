// The send pane's person row with names and addresses of any length: the name is cut with an
// ellipsis, the e-mail keeps its share of the line, and neither runs over the other.
#include "commandbar/SendChatPaneRules.h"
#include "resources/Fonts.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each case builds a fresh row from QML, waits for its layout and then compares edges in the row's
// own coordinates. The view is declared before the rows, so its engine outlives every object
// created from it.
TEST(PersonRowGui, ANameOfAnyLengthIsCutAndLeavesTheEmailItsShare) {
    Fonts::install();
    QQuickView view; // the row's positioner lays it out in a window
    view.resize(420, 42);
    view.show();
    QQmlEngine& engine = *view.engine();
    const QString longName =
        QString("Maximiliana Wolfeschlegelsteinhausenbergerdorff ").repeated(4);
    const QString longEmail =
        QString("very.long.address.indeed") + QString(60, 'x') + "@example.com";
    // The two flags say which text is expected to be truncated. A short name stays whole even
    // beside an overlong address.
    struct Case {
        QString name;
        QString email;
        bool nameCut;
        bool emailCut;
    } cases[] = {
        {"Bo Lindqvist", "bo@example.com", false, false},
        {longName, "bo@example.com", true, false},
        {longName, longEmail, true, true},
        {"Bo Lindqvist", longEmail, false, true},
        {longName, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.left(20).toStdString() + " / " + c.email.left(20).toStdString());
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Corvane.CommandBar\nPersonRow { width: 420 }",
                          QUrl());
        // create() returns null when the QML does not load; the check below then prints the
        // component's errors.
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        SendChatPaneRules::Row person;
        person.person.name = c.name;
        // An empty address in the table means none: the optional stays unset, and the row is
        // expected to hide its e-mail item.
        if (!c.email.isEmpty())
            person.person.email = c.email;
        person.mark = QStringLiteral("BL");
        object->setProperty("person", QVariant::fromValue(person));
        auto* row = qobject_cast<QQuickItem*>(object.get());
        auto* name = object->findChild<QQuickItem*>("personName");
        auto* email = object->findChild<QQuickItem*>("personEmail");
        ASSERT_TRUE(row && name && email);
        // Sets only the visual parent. The unique_ptr still owns the row and deletes it at the end
        // of each pass.
        row->setParentItem(view.contentItem());
        // Laid out once the email, when there is one, stands after the name.
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::processEvents();
            return email->isVisible() == !c.email.isEmpty() &&
                   (c.email.isEmpty() || email->x() >= name->x() + name->width());
        })) << email->isVisible()
            << " " << email->x() << " " << name->width();
        const auto left = [&](QQuickItem* item) {
            return item->mapToItem(row, {0, 0}).x();
        };
        const auto right = [&](QQuickItem* item) {
            return left(item) + item->width();
        };
        const double end = 420 - 10; // the row's inner edge
        // With an e-mail the name must end where that begins or earlier; without one it may run up
        // to the inner edge at 410.
        EXPECT_LE(right(name), email->isVisible() ? left(email) : end);
        EXPECT_EQ(name->property("truncated").toBool(), c.nameCut);
        if (c.email.isEmpty())
            continue;
        EXPECT_TRUE(email->isVisible());
        EXPECT_LE(right(email), end + 0.5);
        // The e-mail gets at least 40% of the shared width, 0.4 * 348 = 139.2, or its natural
        // width if that is smaller, so a short address need not fill its share. Half a pixel is
        // allowed for rounding.
        EXPECT_GE(email->width(), std::min(email->implicitWidth(), 0.4 * (420 - 20 - 52)) - 0.5);
        EXPECT_EQ(email->property("truncated").toBool(), c.emailCut);
    }
}

} // namespace

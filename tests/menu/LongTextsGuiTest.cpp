/*
 * Loads each view that can carry a long explanation into a window of its own and checks that the
 * text wraps without being cut and that the view is tall enough for it. The restart note takes its
 * text from the companion, the reason card from the host item's text property, so both are given
 * the same string. textOf then finds the item that draws it.
 */
#include "companion/Companion.h"
#include "sessions/RestartController.h"
#include "support/TestEnvironment.h"
#include "ui/ViewTestEnvironment.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <functional>
#include <gtest/gtest.h>

// Texts that wrap onto as many lines as they need: a long one is shown whole, and what holds
// it grows to hold it.

namespace {

// Depth first, the item itself before its children. The match is on the whole string, so a
// shortened or altered text gives nullptr.
QQuickItem* textOf(QQuickItem* from, const QString& text) {
    if (from->inherits("QQuickText") && from->property("text").toString() == text)
        return from;
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = textOf(child, text))
            return found;
    return nullptr;
}

TEST(LongTexts, TheRestartNoteAndTheReasonCardShowTheirTextsWhole) {
    TestEnvironment::pinLocale("en_US");
    ViewTestEnvironment env;
    Companion companion(Companion::PreviewTag{}, PreviewFixture::load());
    QString longText;
    // 14 sentences of 50 characters plus the number's digits make 719 characters, far more than
    // one line of a 278-point view.
    for (int i = 1; i <= 14; ++i)
        longText += QStringLiteral("Sentence %1 of a long explanation of what happened. ").arg(i);
    companion.restarts().setRestartNote(longText);

    const struct {
        const char* view;
        QByteArray qml;
    } cases[] = {
        {"the restart note", "RestartPrompts { width: 278; companion: host.companion; part: "
                             "\"note\" }"},
        {"the reason", "RestartReasonCard { title: \"Needs a restart\"; reason: host.text; "
                       "effect: \"Restart quits it.\" }"},
        {"the effect", "RestartReasonCard { title: \"Needs a restart\"; reason: "
                       "\"It changed.\"; effect: host.text }"},
    };
    QQmlEngine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Corvane.Menu\n"
                          "Item { id: host; property var companion; property string text\n" +
                              c.qml + "\n}",
                          QUrl(QStringLiteral("qrc:/test/LongTextHost.qml")));
        std::unique_ptr<QQuickItem> root(
            qobject_cast<QQuickItem*>(component.createWithInitialProperties(
                {{"companion", QVariant::fromValue(&companion)}, {"text", longText}})));
        ASSERT_TRUE(root) << component.errorString().toStdString();
        QQuickWindow window;
        // This sets only the visual parent; root still owns the item, and the window, declared
        // later, is destroyed first.
        root->setParentItem(window.contentItem());
        window.resize(320, 1200);
        window.show();
        QCoreApplication::processEvents();
        env.advance(50);
        window.grabWindow();

        QQuickItem* text = textOf(root.get(), longText);
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->property("truncated").toBool());
        // An unwrapped line that runs past the edge is not truncated either, so the line count is
        // what proves the wrapping.
        EXPECT_GT(text->property("lineCount").toInt(), 8);
        QQuickItem* view = root->childItems().front();
        // The text's bottom edge is mapped into the view's coordinates, so offsets and paddings
        // above the text count too.
        EXPECT_GE(view->height(), text->mapToItem(view, QPointF(0, text->height())).y());
    }
}

} // namespace

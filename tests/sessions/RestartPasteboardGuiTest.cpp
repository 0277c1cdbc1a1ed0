#include "sessions/RestartController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {

// Without a pasteboard of its own the controller copies onto the desktop's clipboard, and the
// command replaces whatever was there, richer forms included.
TEST(RestartPasteboard, CopiedResumeCommandReplacesTheDesktopClipboard) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>old</b>"));
    rich->setText(QStringLiteral("old"));
    clipboard->setMimeData(rich);

    RestartController controller({});
    AgentSession session;
    session.harness = QStringLiteral("claude-code");
    session.cwd = QStringLiteral("/tmp/work");
    session.resume = AgentSession::Resume::session(QStringLiteral("s1"));
    controller.copyResumeCommand(session);

    const QMimeData* now = clipboard->mimeData();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->text(), session.resumeCommand());
    EXPECT_FALSE(now->hasHtml());
}

} // namespace

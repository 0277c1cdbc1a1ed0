#include "deepsearch/bridge/ScriptedBridgeSetup.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// The real bar in its preview mode under Xvfb, on the stand-in's Slack workspace: the person
// typed is looked up, chosen with Return, and the chat is sent with a second Return.
TEST(CommandBarSendPaneX11, ThePanePicksARecipientAndSends) {
    const QString home = TestEnvironment::home();
    TestEnvironment::setEnv("PELM_STANDIN_SLACK", (home + "/slack").toStdString());
    TestEnvironment::setEnv("PELM_STANDIN_SLACK_USER", "U01DANA");
    TestEnvironment::setEnv("PELM_STANDIN_HOME", (home + "/pelm").toStdString());
    QProcess enable;
    enable.start(TestEnvironment::pelm(), {"--quiet", "--output", "json", "corvane", "connectors",
                                           "enable", "--harness", "claude-code"});
    ASSERT_TRUE(enable.waitForFinished(30000));
    ASSERT_EQ(enable.exitCode(), 0);
    writeTestFile(
        home + "/.claude/projects/-w/aaaaaaaa-1111-4222-8333-444444444444.jsonl",
        R"({"type":"user","message":{"content":"Why does the login form fail?"},"cwd":"/w/app","sessionId":"aaaaaaaa-1111-4222-8333-444444444444"})"
        "\n"
        R"({"type":"assistant","message":{"content":"The token expired."},"sessionId":"aaaaaaaa-1111-4222-8333-444444444444"})"
        "\n");
    const QString png = home + "/sent.png";
    QProcess app;
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/CorvaneMenuBar",
              {"--command-bar-preview", "--snapshot", png, "--delay", "6", "--keys",
               ">,type:bo,wait:1.5,return,type:have a look,return"});
    ASSERT_TRUE(app.waitForFinished(60000));
    ASSERT_EQ(app.exitCode(), 0);

    QFile calls(home + "/slack/calls.jsonl");
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    const QByteArray log = calls.readAll();
    EXPECT_TRUE(log.contains(R"("query":"bo")"));
    EXPECT_TRUE(log.contains(R"("tool":"complete_file_upload")"));
    EXPECT_TRUE(log.contains("have a look"));
    // The outcome shows the sent check in its green, centred above the title.
    const QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    bool green = false;
    for (int y = 120; y < 175 && !green; ++y)
        for (int x = 385; x < 415 && !green; ++x) {
            const QColor c = picture.pixelColor(x, y);
            green = c.green() > 180 && c.red() < 140 && c.blue() < 170;
        }
    EXPECT_TRUE(green);
}

} // namespace

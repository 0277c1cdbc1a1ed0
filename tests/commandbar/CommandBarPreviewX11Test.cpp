/*
 * Runs the built app as a separate process in its preview mode and judges it by its exit status
 * and the pictures it saves. The test writes session files into its home, preview() starts the app
 * and waits for it, and the pixels are then read back. No terminal log may appear, which shows
 * that Return opened nothing.
 */
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The preview mode of the built app over the test's home; its exit status.
int preview(const QStringList& arguments) {
    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("RESTART_FAKE_LOG", TestEnvironment::home() + "/terminal.log");
    app.setProcessEnvironment(environment);
    app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    app.start(qEnvironmentVariable("CORVANE_BUILD_DIR") + "/src/CorvaneMenuBar",
              QStringList{"--command-bar-preview"} + arguments);
    // Also false when the app could not be started. A timeout, a failed start and a crash all give
    // -1, so a caller expecting 0 fails on each.
    if (!app.waitForFinished(30000)) {
        app.kill();
        app.waitForFinished();
        return -1;
    }
    return app.exitStatus() == QProcess::NormalExit ? app.exitCode() : -1;
}

} // namespace

TEST(CommandBarPreviewX11, ASnapshotShowsTheRowsOfTheQueryAndOpensNothing) {
    const QString projects = TestEnvironment::home() + "/.claude/projects/-work-app/";
    // The first five letters name the file: "Login form checks" becomes login-1.jsonl.
    for (const char* title : {"Fix the login race", "Login form checks", "Billing cron"})
        write(projects + QString(title).left(5).toLower() + "-1.jsonl",
              QStringLiteral(R"({"type":"user","message":{"content":"%1"},"cwd":"/work/app"}
{"type":"assistant","message":{"content":"ok"}}
)")
                  .arg(title)
                  .toUtf8());
    const QString png = TestEnvironment::home() + "/bar.png";
    ASSERT_EQ(preview({"--snapshot", png, "--delay", "1", "--query", "login", "--keys", "return"}),
              0);
    QImage picture(png);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(800, 760));
    // Two rows match; the first is selected and lighter than the second, the list below them
    // is empty surface.
    auto light = [&](int y) {
        return picture.pixelColor(72, y).lightnessF();
    };
    // The heights are 109, 160 and 262: the first row, the second, and the place of a fourth,
    // which stays empty. Rows are 51 pixels apart.
    EXPECT_GT(light(84 + 25), light(84 + 25 + 51) + 0.02);
    EXPECT_NEAR(light(84 + 25 + 51), light(84 + 25 + 3 * 51), 0.01);
    // Return in a snapshot only says what it would do.
    EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/terminal.log"));

    const QString burst = TestEnvironment::home() + "/burst.png";
    ASSERT_EQ(preview({"--snapshot", burst, "--delay", "0.2", "--burst", "3", "--dark"}), 0);
    for (const char* name : {"burst-00.png", "burst-01.png", "burst-02.png"})
        EXPECT_FALSE(QImage(TestEnvironment::home() + "/" + name).isNull()) << name;
    // Three pictures are numbered 00 to 02, so a 03 would be one too many.
    EXPECT_FALSE(QFile::exists(TestEnvironment::home() + "/burst-03.png"));
}

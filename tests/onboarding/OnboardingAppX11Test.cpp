#include "onboarding/Onboarding.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/Xdotool.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The app under this test's Xvfb over the stand-in CLI, asked where its windows and texts are.
class App {
public:
    explicit App(bool completed) {
        if (completed)
            UserDefaults::standard().setInteger(Onboarding::completedKey, Onboarding::version);
        const QString home = TestEnvironment::home();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PELM_STANDIN_HOME", home + "/standin");
        env.insert("PELM_CORVANE_STATE_DIR", home + "/state");
        env.insert("LANG", "en_US.UTF-8");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(TestEnvironment::fake("onboarding_app_probe"),
                       {"--cli", TestEnvironment::pelm()});
        process_.waitForStarted();
    }
    ~App() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    QString ask(const QString& question) {
        process_.write(question.toUtf8() + "\n");
        QString line;
        waitUntil(
            [&] {
                if (!process_.canReadLine())
                    return process_.state() == QProcess::NotRunning;
                line = QString::fromUtf8(process_.readLine()).trimmed();
                return true;
            },
            5s);
        return line;
    }
    std::optional<QRect> frame(const QString& question) {
        const QStringList words = ask(question).split(' ');
        if (words.size() != 5 || words[0] != "at")
            return std::nullopt;
        return QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
    }
    std::optional<QRect> onboarding() { return frame("onboarding"); }
    std::optional<QRect> prompt() { return frame("prompt"); }
    std::optional<QRect> strip() { return frame("strip"); }
    std::optional<QPoint> find(const QString& text) {
        const QStringList words = ask("find " + text).split(' ');
        if (words.size() != 3 || words[0] != "at")
            return std::nullopt;
        return QPoint(words[1].toInt(), words[2].toInt());
    }
    bool click(QPoint at) {
        return !xdotool(
                    {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"})
                    .contains("rror");
    }
    // Clicks a text until what it opens shows (a card may still be sliding in at the first).
    bool clickUntil(const QString& text, const std::function<bool()>& opened) {
        return waitUntil(
            [&] {
                if (opened())
                    return true;
                if (const auto at = find(text))
                    click(*at);
                return waitUntil(opened, 2s);
            },
            20s);
    }

private:
    QProcess process_;
};

bool completed() {
    return UserDefaults::standard().integerValue(Onboarding::completedKey) == Onboarding::version;
}

TEST(OnboardingAppX11, AFirstLaunchShowsOnboardingAndALaterOneTheMenuBar) {
    for (const bool done : {false, true}) {
        App app(done);
        if (!done) {
            EXPECT_TRUE(waitUntil([&] { return app.onboarding().has_value(); }, 20s));
            EXPECT_FALSE(app.strip());
        } else {
            EXPECT_TRUE(waitUntil([&] { return app.strip().has_value(); }, 20s));
            EXPECT_FALSE(app.onboarding());
        }
        UserDefaults::standard().remove(Onboarding::completedKey);
    }
}

TEST(OnboardingAppX11, EnterWalksTheStepsIntoTheMenuBar) {
    App app(false);
    ASSERT_TRUE(waitUntil([&] { return app.onboarding().has_value(); }, 20s));
    // Every step has a size of its own: Enter moves on once the window has taken the next one.
    // An Enter on a page still busy does nothing and is sent again.
    std::optional<QRect> shown = app.onboarding();
    int steps = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            xdotool({"key", "Return"});
            if (waitUntil([&] { return app.onboarding() != shown; }, 4s)) {
                shown = app.onboarding();
                ++steps;
            }
            return !shown.has_value();
        },
        120s));
    // Sign-in, agents, their progress, connectors and the menu bar.
    EXPECT_GE(steps, 5);
    EXPECT_TRUE(completed());
    EXPECT_TRUE(waitUntil([&] { return app.strip().has_value(); }, 10s));
    // The flight ends at the status item with the question about login, which Enter answers.
    ASSERT_TRUE(waitUntil([&] { return app.prompt().has_value(); }, 10s));
    xdotool({"key", "Return"});
    const QString entry =
        qEnvironmentVariable("XDG_CONFIG_HOME") + "/autostart/com.pelm.corvane.menu-bar.desktop";
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(entry); }, 10s));
    EXPECT_TRUE(waitUntil([&] { return !app.prompt(); }, 5s));
}

TEST(OnboardingAppX11, TheConnectorsRowAndOnboardAgainOpenTheirWindows) {
    App app(true);
    std::optional<QRect> strip;
    ASSERT_TRUE(waitUntil([&] { return (strip = app.strip()).has_value(); }, 20s));
    const auto panel = [&] {
        return app.find("Settings").has_value();
    };
    const auto window = [&] {
        return app.onboarding().has_value();
    };
    ASSERT_TRUE(app.click(strip->center()));
    ASSERT_TRUE(waitUntil(panel, 10s));
    ASSERT_TRUE(app.clickUntil("Connectors", window));
    // The connectors-only window: its "Done" (Enter) closes it.
    ASSERT_TRUE(waitUntil([&] { return app.find("Done").has_value(); }, 10s));
    xdotool({"key", "Return"});
    ASSERT_TRUE(waitUntil([&] { return !app.onboarding(); }, 10s));

    ASSERT_TRUE(app.click(strip->center()));
    ASSERT_TRUE(waitUntil(panel, 10s));
    ASSERT_TRUE(app.clickUntil("Settings", [&] { return app.find("Onboard Again").has_value(); }));
    EXPECT_TRUE(app.clickUntil("Onboard Again", window));
    EXPECT_FALSE(completed());
}

} // namespace

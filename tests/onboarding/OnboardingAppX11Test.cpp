#include "onboarding/Onboarding.h"
#include "platform/UserDefaults.h"
#include "support/StandInLog.h"
#include "support/StandInScenario.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/WorkArea.h"
#include "support/Xdotool.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The app under this test's Xvfb over the stand-in CLI, asked where its windows and texts are.
// How the app is started.
struct Launch {
    // False: no CLI is installed, so the first launch installs it.
    bool withCLI = true;
    // The app as built, or the one with a pinned installer.
    QString program = "onboarding_app_probe";
    // Put first on PATH.
    QString bin;
    // The login shell the app probes; empty: the test's own.
    QString shell;
};

class App {
public:
    explicit App(bool completed, const Launch& launch = Launch()) {
        if (completed)
            UserDefaults::standard().setInteger(Onboarding::completedKey, Onboarding::version);
        const QString home = TestEnvironment::home();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PELM_STANDIN_HOME", home + "/standin");
        env.insert("PELM_CORVANE_STATE_DIR", home + "/state");
        env.insert("LANG", "en_US.UTF-8");
        env.insert("RESTART_FAKE_LOG", home + "/terminal.log");
        if (!launch.bin.isEmpty())
            env.insert("PATH", launch.bin + ":" + env.value("PATH"));
        if (!launch.shell.isEmpty())
            env.insert("SHELL", launch.shell);
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(TestEnvironment::fake(launch.program),
                       launch.withCLI ? QStringList{"--cli", TestEnvironment::pelm()}
                                      : QStringList{});
        process_.waitForStarted();
    }
    ~App() {
        process_.kill();
        process_.waitForFinished(5000);
    }

    // The app answers in order; an answer that comes after its question was given up on is
    // skipped, so it is never taken for the answer to a later one.
    QString ask(const QString& question) {
        process_.write(question.toUtf8() + "\n");
        ++unanswered_;
        QString line;
        waitUntil(
            [&] {
                while (process_.canReadLine()) {
                    line = QString::fromUtf8(process_.readLine()).trimmed();
                    if (--unanswered_ == 0)
                        return true;
                }
                return process_.state() == QProcess::NotRunning;
            },
            10s);
        return unanswered_ == 0 ? line : QString();
    }
    std::optional<QRect> frame(const QString& question) {
        const QStringList words = ask(question).split(' ');
        if (words.size() != 5 || words[0] != "at")
            return std::nullopt;
        return QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
    }
    std::optional<QRect> onboarding() { return frame("onboarding"); }
    // What has the keyboard: its frame, whether its focus ring shows, and its name.
    struct Focus {
        QRect frame;
        bool ring = false;
        QString name;
    };
    std::optional<Focus> focus() {
        const QStringList words = ask("focus").split(' ');
        if (words.size() < 7 || words[0] != "at")
            return std::nullopt;
        return Focus{QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt()),
                     words[5] == "ring", words.mid(6).join(' ')};
    }
    std::optional<QRect> prompt() { return frame("prompt"); }
    std::optional<QRect> strip() { return frame("strip"); }
    // Which window has the keyboard: "onboarding", another's title, or "none".
    QString active() { return ask("active"); }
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
    // Where the text is once it has held still for a few frames: a panel that slides in or grows
    // to its content moves it away from where it was asked for.
    std::optional<QPoint> still(const QString& text) {
        std::optional<QPoint> last;
        QElapsedTimer held;
        waitUntil(
            [&] {
                const std::optional<QPoint> at = find(text);
                if (!at || at != last)
                    held.start();
                last = at;
                return at && held.elapsed() >= 250;
            },
            10s);
        return last && held.elapsed() >= 250 ? last : std::nullopt;
    }
    // Clicks a text until what it opens shows (a card may still be sliding in at the first).
    // Only where the text has held still: a page laying itself out again can answer with a place
    // over its neighbour for a moment (Install in Terminal over Retry, which then ran the
    // installer a second time).
    bool clickUntil(const QString& text, const std::function<bool()>& opened) {
        return waitUntil(
            [&] {
                if (opened())
                    return true;
                if (const auto at = still(text); at && !opened())
                    click(*at);
                return waitUntil(opened, 2s);
            },
            30s);
    }

    void terminate() { process_.terminate(); }
    bool ended() { return process_.waitForFinished(0) || process_.state() == QProcess::NotRunning; }

private:
    QProcess process_;
    int unanswered_ = 0;
};

// A private tmux server with one session; killed when it goes.
class TmuxSession {
public:
    explicit TmuxSession(const QStringList& command, const QStringList& environment)
        : socket_("onboarding-" + QString::number(::getpid())) {
        QStringList words{"-L", socket_, "-f", "/dev/null", "new-session", "-d"};
        for (const QString& variable : environment)
            words << "-e" << variable;
        started_ = QProcess::execute("tmux", words << "--" << command) == 0;
    }
    ~TmuxSession() { QProcess::execute("tmux", {"-L", socket_, "kill-server"}); }
    bool started() const { return started_; }

private:
    QString socket_;
    bool started_ = false;
};

// What the stand-in ran, one line per run.
QStringList standInRuns(const QString& folder) {
    QStringList runs;
    for (const QStringList& words : StandInLog::commands(folder))
        runs << words.join(' ');
    return runs;
}

bool completed() {
    return UserDefaults::standard().integerValue(Onboarding::completedKey) == Onboarding::version;
}

// Takes the signed-in account on (Enter, pressed only while it waits to be taken, so no press is
// left over) until the page showing the text is up.
bool pastTheAccount(App& app, const char* text) {
    return waitUntil(
        [&] {
            if (app.find(text))
                return true;
            if (app.find("Not you?")) {
                xdotool({"key", "Return"});
                waitUntil([&] { return !app.find("Not you?"); }, 3s);
            }
            return false;
        },
        60s);
}

// The app's screen cut to `area` while it lives (a 1280 × 720 one at twice the scale, say).
struct SmallScreen {
    explicit SmallScreen(const QRect& area) { WorkArea::set(area); }
    ~SmallScreen() { WorkArea::set(QRect(0, 0, 1920, 1080)); }
};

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

// On a screen smaller than the page (a 1280 × 720 one at twice the scale) the window keeps to
// the free area with its buttons, and the page scrolls under the wheel to what the cut hides.
TEST(OnboardingAppX11, OnAScreenSmallerThanThePageTheWindowFitsAndThePageScrolls) {
    const QRect area(0, 0, 640, 360);
    const SmallScreen small(area);
    App app(false);
    const auto inside = [&](const QRect& frame, const std::optional<QPoint>& at) {
        return at && frame.contains(*at);
    };
    // The sign-in page, its window settled out of the intro: as tall as the free area lets it be
    // (under load a frame of the growth can hold longer than the wait below).
    std::optional<QRect> frame;
    QElapsedTimer held;
    ASSERT_TRUE(waitUntil(
        [&] {
            const std::optional<QRect> now = app.onboarding();
            if (!now || now != frame || now->height() != area.height() - 24 ||
                !app.find("Sign in to Corvane"))
                held.start();
            frame = now;
            return frame && held.elapsed() >= 500;
        },
        30s));
    EXPECT_TRUE(area.contains(*frame))
        << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
    EXPECT_FALSE(inside(*frame, app.find("Not you?")))
        << "Not you? shows unscrolled: the page is not cut";
    const QPoint middle = frame->center();
    const bool reached = waitUntil(
        [&] {
            xdotool({"mousemove", QString::number(middle.x()), QString::number(middle.y()), "click",
                     "5"});
            return inside(*frame, app.find("Not you?")) &&
                   inside(*frame, app.find("Terms of Service"));
        },
        20s);
    const auto where = [&](const QString& text) {
        const auto at = app.find(text);
        return at ? QStringLiteral("%1,%2").arg(at->x()).arg(at->y()).toStdString() : "none";
    };
    EXPECT_TRUE(reached) << "in the window from " << frame->y() << " to " << frame->bottom()
                         << ", the page does not scroll to Not you? (" << where("Not you?")
                         << ") and the links (" << where("Terms of Service") << ")";
    // The next step's page shows from its top, not as far down as the last was scrolled.
    xdotool({"key", "Return"});
    EXPECT_TRUE(waitUntil([&] { return inside(*frame, app.still("Choose your agents")); }, 20s))
        << "the agents page's title is at " << where("Choose your agents");
}

// On the same short screen a sign-in refused in the browser says so where it can be read: the
// page scrolls its sentence and the button above it into the window.
TEST(OnboardingAppX11, OnAShortScreenASignInFailureScrollsIntoSight) {
    const QRect area(0, 0, 640, 360);
    const SmallScreen small(area);
    const QString standIn = TestEnvironment::home() + "/standin";
    QProcess logout;
    QProcessEnvironment cli = QProcessEnvironment::systemEnvironment();
    cli.insert("PELM_STANDIN_HOME", standIn);
    logout.setProcessEnvironment(cli);
    logout.start(TestEnvironment::pelm(),
                 {"--quiet", "--output", "json", "corvane", "account", "logout"});
    ASSERT_TRUE(logout.waitForFinished(20000) && logout.exitCode() == 0);
    ASSERT_TRUE(writeStandInScenario(R"({"login": "deny"})", standIn));

    App app(false);
    const QString refused = "Sign-in was denied in the browser.";
    ASSERT_TRUE(waitUntil([&] { return app.still("Sign in to Corvane").has_value(); }, 30s));
    ASSERT_TRUE(waitUntil(
        [&] {
            if (app.find(refused))
                return true;
            xdotool({"key", "Return"});
            return waitUntil([&] { return app.find(refused).has_value(); }, 5s);
        },
        60s));
    const auto frame = app.onboarding();
    ASSERT_TRUE(frame);
    const auto at = app.still(refused);
    EXPECT_TRUE(at && frame->contains(*at))
        << "the window runs from " << frame->y() << " to " << frame->bottom()
        << ", the sentence is at " << (at ? at->y() : -1);
    const auto button = app.find("Sign in with Pelm");
    EXPECT_TRUE(button && frame->contains(*button));
}

// On the same short screen the agents page scrolls under a tile's hover card: the card moves
// with its tile, where it stayed put over the tile's neighbour.
TEST(OnboardingAppX11, OnAShortScreenATilesHoverCardFollowsItAsThePageScrolls) {
    const QRect area(0, 0, 640, 360);
    const SmallScreen small(area);
    App app(false);
    ASSERT_TRUE(waitUntil([&] { return app.onboarding().has_value(); }, 20s));
    ASSERT_TRUE(pastTheAccount(app, "Choose your agents"));
    const std::optional<QPoint> name = app.still("OpenCode");
    ASSERT_TRUE(name);
    // The card lies against its tile: centred on it, 4 points below or above it.
    const auto besideItsTile = [&] {
        const auto card = app.frame("card");
        const auto tile = app.frame("hovered");
        if (!card || !tile)
            return false;
        const int below = card->top() - (tile->bottom() + 1);
        const int above = tile->top() - (card->bottom() + 1);
        return std::abs(card->center().x() - tile->center().x()) <= 1 &&
               (std::abs(below - 4) <= 1 || std::abs(above - 4) <= 1);
    };
    const auto where = [&] {
        const auto card = app.frame("card");
        const auto tile = app.frame("hovered");
        return !card || !tile ? std::string("no card")
                              : QStringLiteral("the tile from %1 to %2, its card from %3 to %4")
                                    .arg(tile->top())
                                    .arg(tile->bottom())
                                    .arg(card->top())
                                    .arg(card->bottom())
                                    .toStdString();
    };
    // The pointer rests on the tile's icon, above its name, and the card opens.
    const QPoint pointer = *name - QPoint(0, 50);
    xdotool({"mousemove", QString::number(pointer.x()), QString::number(pointer.y())});
    ASSERT_TRUE(waitUntil(besideItsTile, 20s)) << where();
    // One notch of the wheel scrolls the page; the pointer stays on the same tile, and its card
    // with it.
    xdotool({"click", "5"});
    ASSERT_TRUE(waitUntil([&] { return app.find("OpenCode") != name; }, 10s))
        << "the page did not scroll";
    EXPECT_TRUE(waitUntil(
        [&] { return app.still("OpenCode") && besideItsTile() && app.find("OpenCode") != name; },
        10s))
        << where();
}

// On the same short screen every Tab stop of the sign-in and agents pages shows its ring inside
// the window, the page scrolling to it, and Tab comes round to where it began: the sign-in
// page's "Not you?" and links were out of the keyboard's reach, and the second tile, below the
// cut, took the focus out of sight.
TEST(OnboardingAppX11, OnAShortScreenEveryTabStopShowsWhereTheFocusIs) {
    const QRect area(0, 0, 640, 360);
    const SmallScreen small(area);
    App app(false);
    ASSERT_TRUE(waitUntil([&] { return app.still("Not you?").has_value(); }, 30s));
    ASSERT_TRUE(waitUntil([&] { return app.active() == "onboarding"; }, 10s));
    // The first Tab is sent again until the page takes it (it takes no key under the intro).
    const auto tour = [&](const QStringList& wanted) {
        // The window as tall as the free area lets it, out of the intro.
        std::optional<QRect> frame;
        ASSERT_TRUE(waitUntil(
            [&] {
                frame = app.onboarding();
                return frame && frame->height() == area.height() - 24;
            },
            30s));
        QStringList met;
        std::optional<App::Focus> now;
        const auto moved = [&] {
            now = app.focus();
            // The ring and the scroll follow the focus a frame later.
            return now && now->ring && frame->contains(now->frame) &&
                   (met.isEmpty() || now->name != met.back());
        };
        for (int i = 0; i < wanted.size() + 1; ++i) {
            if (i == 0)
                waitUntil(
                    [&] {
                        xdotool({"key", "Tab"});
                        return waitUntil(moved, 1s);
                    },
                    20s);
            else {
                xdotool({"key", "Tab"});
                waitUntil(moved, 5s);
            }
            ASSERT_TRUE(now) << "Tab " << i + 1 << " reached nothing after "
                             << met.join(", ").toStdString();
            EXPECT_TRUE(now->ring) << now->name.toStdString();
            EXPECT_TRUE(frame->contains(now->frame))
                << now->name.toStdString() << " at " << now->frame.y() << " to "
                << now->frame.bottom() << ", the window from " << frame->y() << " to "
                << frame->bottom();
            met << now->name;
        }
        EXPECT_EQ(met, wanted + QStringList{wanted.first()});
    };
    tour({"Not you?", "Terms of Service", "Privacy Policy", "Security"});
    xdotool({"key", "Return"}); // Enter still takes the account on, wherever the focus is
    ASSERT_TRUE(waitUntil([&] { return app.still("Choose your agents").has_value(); }, 30s));
    tour({"Claude Code", "Codex", "OpenCode", "Pi", "Hermes", "Skip for now"});
}

// Where the CLI cannot tell the account, the sign-in page says so and what its button does now,
// where it offered the sign-in without a word after a long "Checking sign-in…".
TEST(OnboardingAppX11, AnAccountTheCLICannotReadIsNamedWithTheStepToTake) {
    ASSERT_TRUE(writeStandInScenario(
        R"({"rules": [{"command": "account status", "status": 1, "message": "Gateway is down"}]})"));
    App app(false);
    const QString told =
        "Couldn't check your sign-in. Gateway is down. Sign in with Pelm to try again.";
    // Both in the window once the intro gave way to the page.
    const auto inside = [&](const QString& text) {
        const auto frame = app.onboarding();
        const auto at = app.still(text);
        return frame && at && frame->contains(*at);
    };
    EXPECT_TRUE(waitUntil([&] { return inside(told) && inside("Sign in with Pelm"); }, 60s));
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
    // It hangs under the strip, its figure left whole.
    if (const auto strip = app.strip(), prompt = app.prompt(); strip && prompt) {
        EXPECT_GT(prompt->top(), strip->bottom());
    }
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
    // The connectors-only window: its "Done" (Enter) closes it, and so does Escape.
    for (const char* key : {"Return", "Escape"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(app.click(strip->center()));
        ASSERT_TRUE(waitUntil(panel, 10s));
        ASSERT_TRUE(app.clickUntil("Connectors", window));
        ASSERT_TRUE(waitUntil([&] { return app.find("Done").has_value(); }, 10s));
        // A key goes to the window that has the keyboard: the new window takes it once it is
        // mapped, which can come after its texts are laid out.
        ASSERT_TRUE(waitUntil([&] { return app.active() == "onboarding"; }, 10s))
            << app.active().toStdString();
        xdotool({"key", key});
        ASSERT_TRUE(waitUntil([&] { return !app.onboarding(); }, 10s));
    }

    ASSERT_TRUE(app.click(strip->center()));
    ASSERT_TRUE(waitUntil(panel, 10s));
    ASSERT_TRUE(app.clickUntil("Settings", [&] { return app.find("Onboard Again").has_value(); }));
    EXPECT_TRUE(app.clickUntil("Onboard Again", window));
    EXPECT_FALSE(completed());
}

} // namespace

namespace {

// A folder for the front of the app's PATH: the terminal stand-in (or a terminal that fails
// with this body), and the given `curl` for the app built with a pinned installer (the download
// is the first thing that installer runs).
QString fakeBin(const QByteArray& curl = {}, const QByteArray& failingTerminal = {}) {
    const QString bin = TestEnvironment::home() + "/bin";
    QDir().mkpath(bin);
    const auto script = [&](const QString& name, const QByteArray& body) {
        QFile file(bin + "/" + name);
        file.remove();
        if (body.isEmpty() || !file.open(QIODevice::WriteOnly))
            return;
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    };
    script("curl", curl);
    QFile::remove(bin + "/x-terminal-emulator");
    if (failingTerminal.isEmpty())
        QFile::copy(TestEnvironment::fake("x-terminal-emulator"), bin + "/x-terminal-emulator");
    else
        script("x-terminal-emulator", failingTerminal);
    return bin;
}

// What this build's installer says when it is run anyway: no page may show it.
const QString unpinned =
    "this build has no pinned SHA-256 for the CLI installer, so it cannot run it.";

int lineCount(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

// The app as it ships has no CLI and cannot install one: the page says so in plain words and
// offers only Retry. The app with a pinned installer says why the install failed and offers the
// terminal too, and Retry runs the installer again.
TEST(OnboardingAppX11, AFirstLaunchWithoutTheCLISaysWhatToDoAndOffersWhatCanWork) {
    const QString home = TestEnvironment::home();
    struct Row {
        const char* name;
        QString program;
        QByteArray curl;
        QString message;
        bool terminal;
    };
    const Row rows[] = {
        {"no pinned digest",
         "onboarding_app_probe",
         {},
         "Corvane needs the Pelm CLI, and it isn't installed.",
         false},
        {"download fails", "onboarding_app_probe_pinned",
         "echo run >> \"$HOME/curl.log\"\n"
         "echo 'curl: (6) Could not resolve host: downloads.invalid' >&2\nexit 6",
         "curl: (6) Could not resolve host: downloads.invalid", true},
    };
    for (const Row& row : rows) {
        QFile::remove(home + "/terminal.log");
        QFile::remove(home + "/curl.log");
        App app(false, {false, row.program, fakeBin(row.curl)});
        // Shown once the installer has failed, long before the intro's longest hold.
        ASSERT_TRUE(waitUntil([&] { return app.find("Retry").has_value(); }, 60s)) << row.name;
        EXPECT_TRUE(app.find(row.message)) << row.name;
        EXPECT_EQ(app.find("Install in Terminal").has_value(), row.terminal) << row.name;
        if (row.terminal) {
            // The window may still be growing out of the intro at the first click.
            EXPECT_TRUE(app.clickUntil("Install in Terminal", [&] {
                return QFileInfo(home + "/terminal.log").size() > 0;
            })) << row.name;
        }
        if (!row.curl.isEmpty()) {
            // Return presses Retry: the installer runs again, and fails again.
            ASSERT_EQ(lineCount(home + "/curl.log"), 1) << row.name;
            xdotool({"key", "Return"});
            EXPECT_TRUE(waitUntil([&] { return lineCount(home + "/curl.log") == 2; }, 20s))
                << row.name;
            EXPECT_TRUE(waitUntil([&] { return app.find("Retry").has_value(); }, 20s)) << row.name;
        }
    }
}

// A CLI that only the login shell's PATH names, behind startup files slower than the first look
// allows (their slow part shrugs off SIGTERM, as an interactive shell's own code does), is found
// on the second look: the page goes on to the account, never saying the CLI isn't installed.
TEST(OnboardingAppX11, ACLIOnASlowLoginShellsPathIsFound) {
    const QString home = TestEnvironment::home();
    const QString tools = home + "/slow-tools";
    QDir().mkpath(tools);
    ASSERT_TRUE(QFile::link(TestEnvironment::pelm(), tools + "/pelm"));
    QFile profile(home + "/.bash_profile");
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("trap '' TERM\nsleep 11\nPATH=\"" + tools.toUtf8() + ":$PATH\"; export PATH\n");
    profile.close();
    App app(false, {.withCLI = false, .shell = "/bin/bash"});
    ASSERT_TRUE(waitUntil([&] { return app.onboarding().has_value(); }, 20s));
    bool failed = false;
    EXPECT_TRUE(waitUntil(
        [&] {
            failed = app.find("Retry").has_value();
            return failed || app.find("Not you?") || app.find("Choose your agents");
        },
        90s));
    EXPECT_FALSE(failed);
    EXPECT_FALSE(app.find("Corvane needs the Pelm CLI, and it isn't installed."));
}

// A terminal that quits at once (as one without a display of its own does) is reported on the
// page instead of the press seeming to do nothing.
TEST(OnboardingAppX11, ATerminalThatCannotOpenIsReported) {
    App app(false, {false, "onboarding_app_probe_pinned", fakeBin("exit 6", "exit 1")});
    ASSERT_TRUE(waitUntil([&] { return app.find("Install in Terminal").has_value(); }, 60s));
    const QString said =
        "Cannot open Terminal: x-terminal-emulator quit as soon as it started (exit status 1).";
    EXPECT_TRUE(app.clickUntil("Install in Terminal", [&] { return app.find(said).has_value(); }));
}

TEST(OnboardingAppX11, AnInstallThatNeverEndsIsEndedWithTheApp) {
    const QString home = TestEnvironment::home();
    App app(false, {false, "onboarding_app_probe_pinned",
                    fakeBin("echo $$ > \"$HOME/curl.pid.new\"\n"
                            "mv \"$HOME/curl.pid.new\" \"$HOME/curl.pid\"\nexec sleep 600")});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(home + "/curl.pid"); }, 30s));
    QFile file(home + "/curl.pid");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const pid_t download = pid_t(file.readAll().trimmed().toInt());
    ASSERT_GT(download, 0);
    EXPECT_TRUE(waitUntil([&] { return app.find("Installing CLI\u2026").has_value(); }, 20s));
    app.terminate();
    ASSERT_TRUE(waitUntil([&] { return app.ended(); }, 20s));
    // Gone, or only waiting to be reaped.
    const auto gone = [download] {
        QFile stat(QString("/proc/%1/stat").arg(download));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
    };
    EXPECT_TRUE(waitUntil(gone, 20s));
    if (!gone())
        ::kill(download, SIGKILL);
}

// For the app with a pinned installer: a download that fails, and a terminal that quits at once.
// The terminal leaves a mark in the terminal log before it fails.
QString failingDownloadAndTerminal() {
    return fakeBin("echo 'curl: (6) Could not resolve host: downloads.invalid' >&2\nexit 6",
                   "printf '\\036' >> \"$RESTART_FAKE_LOG\"\nexit 1");
}

// The CLI is too old for the agent step. The app as it ships runs no installer that would only
// refuse: the page says how to update the CLI, and "Check again" looks at it again, leaving the
// page once the user has updated it. The app with a pinned installer says why its update failed,
// and a terminal that quits at once is reported there. Either way the step can be skipped.
TEST(OnboardingAppX11, AnOutdatedCLIsPageOffersWhatCanWorkAndTheWayOn) {
    const QString home = TestEnvironment::home();
    const QString standIn = home + "/standin";
    const auto helpReads = [&] {
        return standInRuns(standIn).filter("configure --help").size();
    };
    {
        SCOPED_TRACE("no pinned digest");
        ASSERT_TRUE(writeStandInScenario(R"({"missing_commands": ["configure models"]})"));
        App app(false);
        ASSERT_TRUE(waitUntil([&] { return app.onboarding().has_value(); }, 20s));
        ASSERT_TRUE(pastTheAccount(app, "Update the Pelm CLI"));
        ASSERT_TRUE(waitUntil([&] { return app.find("Check again").has_value(); }, 20s));
        EXPECT_TRUE(app.find("Update it from pelm.ai, or run `pelm update` in a terminal, then "
                             "press Check again."));
        EXPECT_FALSE(app.find("Update CLI"));
        EXPECT_FALSE(app.find("Update in Terminal"));
        EXPECT_FALSE(app.find(unpinned));
        // Still too old: it looked again, and the page stays.
        const int before = helpReads();
        ASSERT_TRUE(app.clickUntil("Check again", [&] { return helpReads() > before; }));
        ASSERT_TRUE(waitUntil([&] { return app.find("Check again").has_value(); }, 20s));
        EXPECT_TRUE(app.find("Update the Pelm CLI"));
        // Updated meanwhile: the agents are listed.
        ASSERT_TRUE(writeStandInScenario("{}"));
        ASSERT_TRUE(
            app.clickUntil("Check again", [&] { return !app.find("Update the Pelm CLI"); }));
        EXPECT_TRUE(waitUntil([&] { return app.find("Choose your agents").has_value(); }, 30s));
    }
    {
        SCOPED_TRACE("pinned, the download fails, the terminal quits at once");
        ASSERT_TRUE(writeStandInScenario(R"({"missing_commands": ["configure models"]})"));
        App app(false, {true, "onboarding_app_probe_pinned", failingDownloadAndTerminal()});
        ASSERT_TRUE(waitUntil([&] { return app.onboarding().has_value(); }, 20s));
        ASSERT_TRUE(pastTheAccount(app, "Update the Pelm CLI"));
        ASSERT_TRUE(app.clickUntil("Update CLI", [&] {
            return app.find("curl: (6) Could not resolve host: downloads.invalid").has_value();
        }));
        const QString said =
            "Cannot open Terminal: x-terminal-emulator quit as soon as it started (exit status 1).";
        EXPECT_TRUE(
            app.clickUntil("Update in Terminal", [&] { return app.find(said).has_value(); }));
        ASSERT_TRUE(
            app.clickUntil("Skip for now", [&] { return !app.find("Update the Pelm CLI"); }));
        EXPECT_TRUE(app.onboarding());
    }
}

// On a short screen an agent step's page that fails below the cut scrolls its sentence into
// sight with the button that acts on it, where Enter seemed to do nothing: the agents that
// could not be listed (Try again), a CLI still too old after Check again (up to Skip for now).
TEST(OnboardingAppX11, OnAShortScreenAnAgentStepFailureShowsWithItsButton) {
    const QRect area(0, 0, 640, 360);
    struct Case {
        const char* scenario;
        const char* page;
        QStringList shown;
    };
    const Case cases[] = {
        {R"({"rules": [{"command": "configure list", "status": 1, "message": "Gateway is down"}]})",
         "Try again",
         {"Couldn't look for coding agents. Gateway is down", "Try again"}},
        {R"({"missing_commands": ["configure models"]})",
         "Update the Pelm CLI",
         {"Check again",
          "Update it from pelm.ai, or run `pelm update` in a terminal, then press Check again.",
          "Skip for now"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const SmallScreen small(area);
        ASSERT_TRUE(writeStandInScenario(c.scenario));
        App app(false);
        ASSERT_TRUE(waitUntil([&] { return app.onboarding().has_value(); }, 20s));
        ASSERT_TRUE(pastTheAccount(app, c.page));
        const auto inSight = [&] {
            const auto frame = app.onboarding();
            for (const QString& text : c.shown) {
                const auto at = app.still(text);
                if (!frame || !at || !frame->contains(*at))
                    return false;
            }
            return true;
        };
        // Enter presses the page's button (Check again looks and finds the CLI as old).
        EXPECT_TRUE(waitUntil(
            [&] {
                xdotool({"key", "Return"});
                return waitUntil(inSight, 3s);
            },
            40s));
    }
}

// On a short screen a sign-in that Enter starts below the cut shows its waiting button with its
// cancel, which Escape presses, where the page stayed on the logo and a keyboard could not end
// the wait.
TEST(OnboardingAppX11, OnAShortScreenASignInUnderWayShowsAndEscapeEndsIt) {
    const QRect area(0, 0, 640, 360);
    const SmallScreen small(area);
    QProcess logout;
    QProcessEnvironment cli = QProcessEnvironment::systemEnvironment();
    cli.insert("PELM_STANDIN_HOME", TestEnvironment::home() + "/standin");
    logout.setProcessEnvironment(cli);
    logout.start(TestEnvironment::pelm(),
                 {"--quiet", "--output", "json", "corvane", "account", "logout"});
    ASSERT_TRUE(logout.waitForFinished(20000) && logout.exitCode() == 0);
    ASSERT_TRUE(writeStandInScenario(R"({"login": "manual"})"));
    App app(false);
    const auto inside = [&](const QString& text) {
        const auto frame = app.onboarding();
        const auto at = app.still(text);
        return frame && at && frame->contains(*at);
    };
    ASSERT_TRUE(waitUntil([&] { return app.find("Sign in with Pelm").has_value(); }, 30s));
    const QString waiting = "Waiting for your browser\u2026";
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!app.find(waiting))
                xdotool({"key", "Return"});
            return waitUntil([&] { return app.find(waiting).has_value(); }, 3s);
        },
        40s));
    const QString reopen = "Browser didn't ask for access? Open it again";
    EXPECT_TRUE(waitUntil([&] { return inside(waiting) && inside(reopen); }, 10s));
    // The row goes with the sign-in (the button keeps its titles, one of them faded out).
    xdotool({"key", "Escape"});
    EXPECT_TRUE(waitUntil([&] { return !app.find(reopen); }, 20s));
}

// The panel's CLI card: the app as it ships says how to update an old CLI and looks again
// instead of running an installer that would only refuse; the app with a pinned installer says
// why its install failed, and a terminal that quits at once is reported on the card.
TEST(OnboardingAppX11, ThePanelsCLICardOffersWhatCanWork) {
    // Opens the panel (again: a terminal closes it) until the text shows.
    const auto shows = [](App& app, const QString& text) {
        return waitUntil(
            [&] {
                if (app.find(text))
                    return true;
                if (const auto strip = app.strip(); strip && !app.find("Settings"))
                    app.click(strip->center());
                return waitUntil([&] { return app.find(text).has_value(); }, 3s);
            },
            60s);
    };
    {
        SCOPED_TRACE("no pinned digest");
        ASSERT_TRUE(writeStandInScenario(R"({"old_cli": true})"));
        App app(true);
        ASSERT_TRUE(waitUntil([&] { return app.strip().has_value(); }, 20s));
        ASSERT_TRUE(shows(app, "Pelm CLI needs an update"));
        // The panel may still be sliding in.
        EXPECT_TRUE(waitUntil([&] { return app.find("Check again").has_value(); }, 10s));
        EXPECT_FALSE(app.find("Update Pelm CLI"));
        EXPECT_FALSE(app.find("Try in Terminal"));
        // The old CLI still answers the reads of every refresh (one each 5 s while the card
        // shows), and the card stays over them; only an answer of "none" says it went.
        const QString standIn = TestEnvironment::home() + "/standin";
        const auto refreshes = [&] {
            return standInRuns(standIn).filter("account status").size();
        };
        const auto gone = [&] {
            return app.ask("find Pelm CLI needs an update") == "none";
        };
        const auto heldOver = [&](qsizetype count) {
            const qsizetype until = refreshes() + count;
            bool went = false;
            waitUntil(
                [&] {
                    went = went || gone();
                    return went || refreshes() >= until;
                },
                60s);
            return !went && refreshes() >= until;
        };
        EXPECT_TRUE(heldOver(3));
        // Looking again finds it as old as it was.
        const auto helpReads = [&] {
            return standInRuns(standIn).filter("configure --help").size();
        };
        const qsizetype helped = helpReads();
        ASSERT_TRUE(app.clickUntil("Check again", [&] { return helpReads() > helped; }));
        EXPECT_TRUE(waitUntil([&] { return app.find("Check again").has_value(); }, 20s));
        EXPECT_TRUE(heldOver(1));
        // Updated meanwhile: the card goes once the app has read again.
        ASSERT_TRUE(writeStandInScenario("{}"));
        ASSERT_TRUE(
            app.clickUntil("Check again", [&] { return !app.find("Pelm CLI needs an update"); }));
        EXPECT_TRUE(app.find("Settings"));
    }
    {
        SCOPED_TRACE("pinned, the download fails, the terminal quits at once");
        ASSERT_TRUE(writeStandInScenario("{}"));
        App app(true, {false, "onboarding_app_probe_pinned", failingDownloadAndTerminal()});
        ASSERT_TRUE(waitUntil([&] { return app.strip().has_value(); }, 20s));
        ASSERT_TRUE(shows(app, "Install Pelm CLI"));
        ASSERT_TRUE(app.clickUntil("Install Pelm CLI",
                                   [&] { return app.find("Try in Terminal").has_value(); }));
        const QString said =
            "Cannot open Terminal: x-terminal-emulator quit as soon as it started (exit status 1).";
        // The panel may still be sliding in or growing to the failure, so a click may land beside
        // the button: it is clicked once it has held still, and again while no terminal has run.
        const QString log = TestEnvironment::home() + "/terminal.log";
        const qint64 before = QFileInfo(log).size();
        const auto ran = [&] {
            return QFileInfo(log).size() > before;
        };
        ASSERT_TRUE(waitUntil(
            [&] {
                if (ran())
                    return true;
                if (const auto at = app.still("Try in Terminal"))
                    app.click(*at);
                return waitUntil(ran, 3s);
            },
            60s));
        EXPECT_TRUE(shows(app, said));
    }
}

TEST(OnboardingAppX11, TheAgentStepSetsUpTheChosenAgentsThenOffersToRestartATmuxSession) {
    const QString home = TestEnvironment::home();
    const QString standIn = home + "/standin";
    // Nothing is connected yet, so the setup connects exactly what is chosen.
    QProcess disconnect;
    QProcessEnvironment cli = QProcessEnvironment::systemEnvironment();
    cli.insert("PELM_STANDIN_HOME", standIn);
    disconnect.setProcessEnvironment(cli);
    disconnect.start(TestEnvironment::pelm(),
                     {"--quiet", "--output", "json", "corvane", "configure", "disconnect",
                      "claude-code", "codex", "opencode"});
    ASSERT_TRUE(disconnect.waitForFinished(20000) && disconnect.exitCode() == 0);
    // A Claude Code session running in tmux since before the setup.
    const QString agent = home + "/bin/claude";
    QDir().mkpath(home + "/bin");
    ASSERT_TRUE(QFile::copy(TestEnvironment::fake("agent-fake"), agent));
    QFile(agent).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    TmuxSession tmux({agent, "--session-id", "abc"},
                     {"AGENT_FAKE_CLAUDE_DIR=" + home + "/.claude"});
    ASSERT_TRUE(tmux.started());

    App app(false);
    ASSERT_TRUE(waitUntil([&] { return app.onboarding().has_value(); }, 20s));
    // Enter takes the signed-in account on to the agent step; it is pressed only while the
    // account waits to be taken, so no press is left over for the agent step.
    ASSERT_TRUE(pastTheAccount(app, "Choose your agents"));
    ASSERT_TRUE(waitUntil([&] { return app.find("Hermes").has_value(); }, 60s));
    // Every installed agent starts chosen; three clicks leave two.
    for (const char* name : {"OpenCode", "Pi", "Hermes"}) {
        const auto tile = app.find(name);
        ASSERT_TRUE(tile) << name;
        app.click(*tile);
    }
    ASSERT_TRUE(waitUntil([&] { return app.find("Connect 2 agents").has_value(); }, 20s));
    // The button waits for a connector check still running; it is pressed again until the
    // progress page takes its place.
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto button = app.find("Connect 2 agents");
            if (!button)
                return true;
            app.click(*button);
            return waitUntil([&] { return !app.find("Connect 2 agents"); }, 3s);
        },
        60s));

    // The progress page's Continue shows once both are done; it leads to the restart page.
    ASSERT_TRUE(waitUntil([&] { return app.find("Continue").has_value(); }, 90s))
        << standInRuns(standIn).join('\n').toStdString();
    // Sessions other programs run on this computer may join the list (its title then speaks of
    // sessions); the one started here must be on it.
    ASSERT_TRUE(
        app.clickUntil("Continue", [&] { return app.find("Claude Code in tmux").has_value(); }));

    QStringList connects;
    for (const QString& run : standInRuns(standIn))
        if (run.startsWith("configure connect"))
            connects << run;
    EXPECT_EQ(connects.filter("claude-code").size(), 1) << connects.join('\n').toStdString();
    EXPECT_EQ(connects.filter("codex").size(), 1) << connects.join('\n').toStdString();
    for (const char* other : {"opencode", "pi", "hermes"})
        EXPECT_TRUE(connects.filter(other).isEmpty()) << connects.join('\n').toStdString();
}

} // namespace

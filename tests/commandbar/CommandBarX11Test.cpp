#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarHotKey.h"
#include "commandbar/CommandBarPlacement.h"
#include "commandbar/CommandBarViewModel.h"
#include "index/SessionOpener.h"
#include "index/SessionSyncScheduler.h"
#include "sessions/TerminalLauncher.h"
#include "support/TestEnvironment.h"
#include "support/Wait.h"
#include "support/WorkArea.h"

#include <QAbstractNativeEventFilter>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QRasterWindow>
#include <QScreen>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

using namespace std::chrono_literals;

namespace {

bool xdotool(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

void writeTranscript(const QString& id, const QString& prompt) {
    const QString folder = TestEnvironment::home() + "/.claude/projects/-work-app";
    QDir().mkpath(folder);
    QFile file(folder + "/" + id + ".jsonl");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"type":"user","message":{"content":"%1"},"cwd":"/work/app"}
{"type":"assistant","message":{"content":"Looking into it"}}
)")
                   .arg(prompt)
                   .toUtf8());
}

// The scripts the recording fake terminal was handed, in order.
QStringList launchedScripts(const QString& log) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList scripts;
    for (const QByteArray& run : file.readAll().split('\x1e')) {
        const QList<QByteArray> arguments = run.split('\0');
        const qsizetype at = arguments.indexOf("-e");
        if (at >= 0 && at + 1 < arguments.size()) {
            QFile script(QString::fromUtf8(arguments[at + 1]));
            if (script.open(QIODevice::ReadOnly))
                scripts << QString::fromUtf8(script.readAll());
        }
    }
    return scripts;
}

bool rowsMention(CommandBarModel& model, const QString& id) {
    for (const CommandBarRow& row : model.rows())
        if (row.session.sessionID == id)
            return true;
    return false;
}

// Gives the desktop that free area and waits for the screen to take it.
::testing::AssertionResult useWorkArea(const QRect& area) {
    WorkArea::set(area);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (waitUntil([&] { return screen->availableGeometry() == area; }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the screen kept its free area";
}

// A bar over the index in the test's home, where no agent session runs; `fill` writes the
// index first.
struct HomeBar {
    SessionIndex index{TestEnvironment::home() + "/support/sessions.db"};
    std::unique_ptr<CommandBarController> controller;

    explicit HomeBar(CommandBarController::Services services = {},
                     const std::function<void(SessionIndex&)>& fill = {}) {
        if (fill)
            fill(index);
        services.model.runningKeys = [] {
            return QSet<QString>();
        };
        controller = std::make_unique<CommandBarController>(index, false, std::move(services));
    }
};

// Counts the X server's focus-outs of one window.
class FocusOuts : public QAbstractNativeEventFilter {
public:
    explicit FocusOuts(WId window) : window_(xcb_window_t(window)) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FocusOuts() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<xcb_focus_out_event_t*>(message);
        if (type == "xcb_generic_event_t" && (event->response_type & 0x7f) == XCB_FOCUS_OUT &&
            event->event == window_)
            ++count;
        return false;
    }
    int count = 0;

private:
    xcb_window_t window_;
};

} // namespace

TEST(CommandBarX11, TheShortcutOpensTheBarATypedWordFindsTheSessionAndReturnResumesIt) {
    const QString log = TestEnvironment::home() + "/terminal.log";
    TestEnvironment::setEnv("RESTART_FAKE_LOG", log.toStdString());
    TerminalLauncher::terminalProgram() = TestEnvironment::fake("x-terminal-emulator");
    // Whichever terminals run on this machine, the script goes to the default one.
    SessionOpener::hooks().terminal = [] {
        return std::nullopt;
    };
    const QString first = "3f2c9a1e-0000-4000-8000-000000000001";
    writeTranscript(first, "Why does the zanzibar import fail");

    HomeBar home;
    SessionIndex& index = home.index;
    CommandBarController& bar = *home.controller;
    bar.install(true);
    ASSERT_TRUE(waitUntil([&] { return index.count() == 1; }));

    ASSERT_TRUE(xdotool({"key", "shift+super+k"}));
    ASSERT_TRUE(waitUntil([&] { return bar.visible() && bar.panel()->isActive(); }));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", "zanzibar"}));
    ASSERT_TRUE(waitUntil([&] { return bar.model().query() == "zanzibar"; }));
    ASSERT_TRUE(waitUntil([&] { return rowsMention(bar.model(), first); }));
    EXPECT_EQ(bar.model().selected()->session.sessionID, first);

    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return launchedScripts(log).size() == 1; }));
    EXPECT_FALSE(bar.visible());
    EXPECT_TRUE(launchedScripts(log)[0].contains("claude --resume " + first))
        << launchedScripts(log)[0].toStdString();

    // The shortcut shows the bar again with an empty field; Escape hides it.
    ASSERT_TRUE(xdotool({"key", "shift+super+k"}));
    ASSERT_TRUE(waitUntil([&] { return bar.visible() && bar.panel()->isActive(); }));
    EXPECT_EQ(bar.model().query(), "");
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitUntil([&] { return !bar.visible(); }));

    // A transcript written while the bar is installed is indexed once the folder is quiet.
    ASSERT_TRUE(waitUntil([&] { return bar.syncScheduler()->watches() > 0; }));
    const QString second = "3f2c9a1e-0000-4000-8000-000000000002";
    writeTranscript(second, "The quokka migration");
    // The 5 s quiet period, not the 5 min fallback sync, brings it in.
    ASSERT_TRUE(waitUntil([&] { return index.count() == 2; }, 60s));
    bar.show();
    bar.type("quokka");
    ASSERT_TRUE(waitUntil([&] { return rowsMention(bar.model(), second); }));
    bar.hide();
    CommandBarHotKey::unregister();
}

TEST(CommandBarX11, ShowingTwiceKeepsOneKeyMonitorAndUninstallKeepsThePanel) {
    HomeBar home;
    CommandBarController& bar = *home.controller;
    int opens = 0;
    QObject::connect(&bar.model(), &CommandBarModel::focusTokenChanged, [&] { ++opens; });

    bar.show(); // installs first
    EXPECT_TRUE(bar.installed());
    bar.show();
    EXPECT_TRUE(bar.monitoring());
    QQuickView* panel = bar.panel();
    SessionSyncScheduler* scheduler = bar.syncScheduler();
    bar.hide();
    EXPECT_FALSE(bar.monitoring());
    bar.hide(); // nothing more happens
    bar.uninstall(false);
    EXPECT_FALSE(scheduler->running());
    bar.install(false);
    EXPECT_EQ(bar.panel(), panel);
    EXPECT_EQ(bar.syncScheduler(), scheduler);
    EXPECT_TRUE(scheduler->running());
    EXPECT_EQ(opens, 2);

    // Losing the focus to an ordinary window hides the bar, unless it is to stay open.
    QWindow other;
    other.resize(100, 100);
    for (const bool stays : {false, true}) {
        bar.staysOpen = stays;
        bar.show();
        ASSERT_TRUE(waitUntil([&] { return bar.panel()->isActive(); }));
        other.show();
        other.requestActivate();
        ASSERT_TRUE(waitUntil([&] { return other.isActive(); }));
        EXPECT_TRUE(waitUntil([&] { return bar.visible() == stays; })) << stays;
        other.hide();
    }
    EXPECT_DOUBLE_EQ(bar.panel()->opacity(), 1.0);
}

TEST(CommandBarX11, PressAndTypeDriveTheBarLikeKeys) {
    const auto walruses = [](SessionIndex& index) {
        for (int n = 0; n < 3; ++n) {
            SessionDocument d;
            d.harness = "codex";
            d.sessionID = QStringLiteral("t%1").arg(n);
            d.title = QStringLiteral("Walrus task %1").arg(n);
            d.started = d.updated = QDateTime::fromSecsSinceEpoch(1700000000 - n * 60, Qt::UTC);
            d.turns = {{"user", "walrus"}, {"assistant", "ok"}};
            index.apply("codex", std::nullopt, {{d, "stamp"}});
        }
    };
    CommandBarController::Services services;
    // The sessions above are in no agent's store: a refresh from the stores would drop them.
    services.model.refreshIndex = [](SessionIndex&) {
    };
    std::vector<std::pair<QString, bool>> opened;
    services.model.openSession = [&](const IndexedSession& s, bool fork, bool) {
        opened.emplace_back(s.key, fork);
    };
    HomeBar home(services, walruses);
    CommandBarController& bar = *home.controller;
    EXPECT_FALSE(bar.press("down")); // no panel yet
    bar.install(false);
    bar.show();
    ASSERT_TRUE(waitUntil([&] { return bar.panel()->isActive(); }));
    bar.type("walrus");
    ASSERT_TRUE(waitUntil([&] { return bar.model().rows().size() == 3; }));
    EXPECT_EQ(bar.model().query(), "walrus");

    EXPECT_TRUE(bar.press("cmd+a"));  // the field takes the edit
    EXPECT_FALSE(bar.press("space")); // nothing to preview yet: a space for the field
    EXPECT_FALSE(bar.press("shift+k"));
    EXPECT_TRUE(bar.press("cmd+7")); // swallowed, nothing opens
    EXPECT_TRUE(opened.empty());
    // The open records a pick, which may rank the rows anew: the second row is the one shown now.
    const QString second = bar.model().rows()[1].id();
    EXPECT_TRUE(bar.press("cmd+2"));
    // Opened once the scan has found no running copy of it.
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].first, second);
    EXPECT_FALSE(bar.visible());
}

TEST(CommandBarX11, TheOpeningLinesCardTakesTheBarsTopEdgeOnScreensOfEverySize) {
    HomeBar home;
    CommandBarController& bar = *home.controller;
    bar.install(false);
    QScreen* screen = QGuiApplication::primaryScreen();
    // Tall enough for a third of the spare height above the bar, and so short that the bar
    // keeps only its 20 points from the top.
    for (const QRect area : {QRect(0, 0, 1920, 1040), QRect(100, 40, 1280, 700)}) {
        SCOPED_TRACE(area.height());
        ASSERT_TRUE(useWorkArea(area));
        bar.model().setOpening(CommandBarModel::OpeningChat{"codex", "Fix the login race", {}});
        QQuickView* line = bar.openingLine();
        ASSERT_TRUE(line);
        const QPointF anchor(area.x() + area.width() / 2.0,
                             area.y() + std::max(20.0, (area.height() - 640) * 0.32));
        const QPoint origin(int(std::lround(anchor.x() - line->width() / 2.0)),
                            int(std::lround(anchor.y() - 30)));
        ASSERT_TRUE(waitUntil([&] { return line->isVisible() && line->position() == origin; }))
            << line->x() << "," << line->y();
        QQuickItem* card = line->rootObject()->findChild<QQuickItem*>("openingCard");
        ASSERT_TRUE(card);
        const QRectF frame = card->mapRectToScene(card->boundingRect()).translated(origin);
        EXPECT_EQ(frame.top(), std::lround(anchor.y()));
        EXPECT_NEAR(frame.center().x(), anchor.x(), 1);
        EXPECT_EQ(frame.height(), 46);

        // Past the rounded border the corners show the window behind, not the dark fill.
        const QImage picture = line->grabWindow();
        const QPoint local = card->mapToScene({0, 0}).toPoint();
        const auto alpha = [&](int x, int y) {
            return picture.pixelColor(local + QPoint(x, y)).alpha();
        };
        EXPECT_GT(alpha(int(card->width()) / 2, 23), 240);
        for (const QPoint corner :
             {QPoint(1, 1), QPoint(1, 44), QPoint(int(card->width()) - 2, 44)})
            EXPECT_LT(alpha(corner.x(), corner.y()), 160) << corner.x() << "," << corner.y();
        bar.model().setOpening(std::nullopt);
        // Qt Quick's threaded loop steps an animation one frame's worth per frame drawn until it
        // notices frames lag: under heavy load the 0.15 s fade can take many seconds.
        ASSERT_TRUE(waitUntil([&] { return !line->isVisible(); }, 60s));
    }
    WorkArea::set(screen->geometry());
}

// On a screen too small for the bar (a 768-pixel one at twice the scale), the window stays in
// the free area and the card keeps its footer, where what Enter did is told, inside it: the list
// gives up the room. An ordinary screen keeps the whole card.
TEST(CommandBarX11, OnASmallScreenTheWindowAndTheFooterStayOnIt) {
    HomeBar home;
    CommandBarController& bar = *home.controller;
    bar.install(false);
    QScreen* screen = QGuiApplication::primaryScreen();
    for (const QRect area :
         {QRect(0, 0, 683, 384), QRect(100, 40, 640, 360), QRect(0, 0, 1920, 1040)}) {
        SCOPED_TRACE(area.height());
        ASSERT_TRUE(useWorkArea(area));
        bar.show();
        QQuickView* panel = bar.panel();
        ASSERT_TRUE(panel);
        QQuickItem* card = panel->rootObject()->findChild<QQuickItem*>("card");
        QQuickItem* footer = panel->rootObject()->findChild<QQuickItem*>("footer");
        ASSERT_TRUE(card && footer);
        const auto onScreen = [&](QQuickItem* item) {
            return item->mapRectToScene(item->boundingRect()).translated(panel->position());
        };
        // As long as the card's height animation takes under load (one step a frame).
        ASSERT_TRUE(waitUntil(
            [&] {
                return panel->isExposed() && card->height() == bar.view()->barHeight() &&
                       QRectF(area).contains(onScreen(card));
            },
            60s))
            << "the card lies at " << onScreen(card).y() << " to " << onScreen(card).bottom()
            << " (the bar's height " << bar.view()->barHeight() << "), the window "
            << (panel->isExposed() ? "shown" : "not exposed");
        EXPECT_TRUE(area.contains(panel->geometry()));
        EXPECT_TRUE(onScreen(card).contains(onScreen(footer)));
        if (area.height() > 1000) {
            EXPECT_EQ(card->width(), 680);
            EXPECT_EQ(card->height(), 452);
        } else {
            EXPECT_LT(card->height(), 452);
        }
        bar.hide();
    }
    WorkArea::set(screen->geometry());
}

// Opened on a screen of another size than last time, the card shows at its height for that
// screen from its first frame: it never grows or shrinks from the last screen's height.
TEST(CommandBarX11, OnAScreenOfAnotherSizeTheCardOpensAtItsHeight) {
    HomeBar home;
    CommandBarController& bar = *home.controller;
    bar.install(false);
    QScreen* screen = QGuiApplication::primaryScreen();
    for (const QRect area : {QRect(0, 0, 1920, 1040), QRect(0, 0, 640, 360),
                             QRect(0, 0, 1920, 1040), QRect(0, 0, 683, 384)}) {
        SCOPED_TRACE(area.height());
        ASSERT_TRUE(useWorkArea(area));
        bar.show();
        QQuickView* panel = bar.panel();
        ASSERT_TRUE(panel);
        QQuickItem* card = panel->rootObject()->findChild<QQuickItem*>("card");
        ASSERT_TRUE(card);
        const double height = bar.view()->barHeight();
        EXPECT_EQ(card->height(), height);
        // What each frame is about to draw.
        std::vector<double> drawn;
        const QMetaObject::Connection frames = QObject::connect(
            panel, &QQuickWindow::afterAnimating, panel, [&] { drawn.push_back(card->height()); });
        ASSERT_TRUE(waitUntil([&] { return panel->isExposed() && !drawn.empty(); }));
        QObject::disconnect(frames);
        for (const double h : drawn)
            EXPECT_EQ(h, height);
        bar.hide();
    }
    WorkArea::set(screen->geometry());
}

// Each new text gives the line a new width; the card stays centred on the bar's centre through
// a run of texts, shown over one another and after the line has gone.
TEST(CommandBarX11, TheOpeningLineStaysCentredOnTheBarWhateverTheTextsWidth) {
    HomeBar home;
    CommandBarController& bar = *home.controller;
    bar.install(false);
    QScreen* screen = QGuiApplication::primaryScreen();
    using Chat = CommandBarModel::OpeningChat;
    const std::vector<Chat> chats{
        {"codex", "Fix the login race", {}},
        {"claude-code", "", {}},
        {"pi", QString(60, 'w'), {}},
        {"codex", "x", {}},
        {"codex", "Fix the login race", "That chat is no longer in Slack."}};
    for (const QRect area :
         {QRect(0, 0, 1920, 1040), QRect(0, 0, 1600, 900), QRect(100, 40, 1280, 700)}) {
        ASSERT_TRUE(useWorkArea(area));
        const double centre = area.x() + area.width() / 2.0;
        for (const bool fadedFirst : {false, true})
            for (const Chat& chat : chats) {
                SCOPED_TRACE(QStringLiteral("%1 wide, %2, %3")
                                 .arg(area.width())
                                 .arg(fadedFirst ? "after the line went" : "over the last text")
                                 .arg(chat.title.left(20))
                                 .toStdString());
                if (fadedFirst && bar.openingLine()) {
                    bar.model().setOpening(std::nullopt);
                    ASSERT_TRUE(waitUntil([&] { return !bar.openingLine()->isVisible(); }));
                }
                bar.model().setOpening(chat);
                QQuickView* line = bar.openingLine();
                ASSERT_TRUE(line);
                QQuickItem* card = line->rootObject()->findChild<QQuickItem*>("openingCard");
                ASSERT_TRUE(card);
                const auto cardCentre = [&] {
                    return line->x() + card->mapRectToScene(card->boundingRect()).center().x();
                };
                // Settled: the window has taken its root's width, and the card its place.
                ASSERT_TRUE(waitUntil([&] {
                    return line->isVisible() && line->width() == int(line->rootObject()->width()) &&
                           std::abs(cardCentre() - centre) <= 1;
                })) << "card centre "
                    << cardCentre() << " bar centre " << centre;
            }
        bar.model().setOpening(std::nullopt);
        ASSERT_TRUE(waitUntil([&] { return !bar.openingLine()->isVisible(); }));
    }
    WorkArea::set(screen->geometry());
}

// Without a compositing manager (as under Xvfb, or a bare window manager) transparent parts of
// a window show black: the bar's window and the opening line's keep to their cards, and what
// lies behind shows around them.
TEST(CommandBarX11, WithoutACompositorWhatLiesBehindShowsAroundTheCard) {
    // A red window over the whole screen, behind the bar.
    struct Red : QRasterWindow {
        void paintEvent(QPaintEvent*) override {
            QPainter(this).fillRect(QRect(QPoint(0, 0), size()), Qt::red);
        }
    } behind;
    behind.setFlags(Qt::FramelessWindowHint);
    behind.setGeometry(QGuiApplication::primaryScreen()->geometry());
    behind.show();
    ASSERT_TRUE(waitUntil([&] { return behind.isExposed(); }));

    HomeBar home;
    CommandBarController& bar = *home.controller;
    bar.staysOpen = true;
    bar.install(false);
    // What the screen shows at a point of a window.
    const auto sample = [](QWindow* window, QPointF inWindow) {
        const QPoint at = window->mapToGlobal(inWindow.toPoint());
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    };
    // Red shows beside and under the card, not in it.
    const auto cut = [&](QQuickView* window, const char* name) {
        QQuickItem* card = window->rootObject()->findChild<QQuickItem*>(name);
        if (!card)
            return false;
        const QRectF box = card->mapRectToScene(card->boundingRect());
        const QColor red(Qt::red);
        return window->isExposed() && sample(window, {box.left() - 10, box.center().y()}) == red &&
               sample(window, {box.center().x(), box.bottom() + 10}) == red &&
               sample(window, box.center()) != red;
    };
    bar.show();
    EXPECT_TRUE(waitUntil([&] { return cut(bar.panel(), "card"); })) << "the bar";
    bar.hide();
    bar.model().setOpening(CommandBarModel::OpeningChat{"codex", "Fix the login form", {}});
    ASSERT_TRUE(waitUntil([&] { return bar.openingLine() && bar.openingLine()->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return cut(bar.openingLine(), "openingCard"); }))
        << "the opening line";
    bar.model().setOpening(std::nullopt);
}

// Closed and opened again at once on a busy machine, the bar stays open: the focus-out of its
// closing, read before it opened again, is not taken for the focus leaving the open bar.
TEST(CommandBarX11, ReopenedAtOnceOnABusyMachineTheBarStaysOpen) {
    HomeBar home;
    CommandBarController& bar = *home.controller;
    bar.install(false);
    bar.show();
    ASSERT_TRUE(waitUntil([&] { return bar.panel()->isActive(); }));
    FocusOuts outs(bar.panel()->winId());
    bar.hide();
    ASSERT_TRUE(waitUntil([&] { return outs.count > 0; }));
    bar.show();
    // The app's thread held up, as under load, past the tenth of a second Qt waits for a
    // focus-in to follow the closing's focus-out.
    QThread::msleep(300);
    EXPECT_TRUE(waitUntil([&] { return bar.panel()->isActive() && bar.panel()->isExposed(); }));
    EXPECT_TRUE(bar.visible());
}

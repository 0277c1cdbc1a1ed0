/*
 * Runs the bar in its own application and drives it from timers. run() parses the options, sets up
 * and shows the bar, and 400 ms later applies the query and link and schedules the key steps. In
 * snapshot mode a second timer, counted from that same moment, takes one picture or a burst over
 * the backdrop and then ends the event loop. Those callbacks refer to locals of run(), which stay
 * alive because exec() returns only when the loop ends.
 */
#include "commandbar/CommandBarPreview.h"

#include "commandbar/CommandBarController.h"
#include "commandbar/CommandBarLog.h"
#include "resources/Fonts.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTimer>
#include <memory>

namespace CommandBarPreview {

namespace {

constexpr int scriptStart = 400;                // ms after setting up
constexpr double firstPress = 0.4;              // s into the script
constexpr double pressStep = 0.25;              // s between presses
constexpr int burstTick = 1000 / 60;            // ms between burst pictures
// The inner division gives 16 ms a tick, so this is 312 ticks, about five seconds of failed
// captures.
constexpr int burstGiveUp = 5000 / (1000 / 60); // ticks without a picture before ending

// The window behind the bar in snapshot mode: a gradient (or plain light or dark) under forty
// lines of text, over the whole screen under the pointer.
std::unique_ptr<QQuickView> backdrop(const Options& options) {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return nullptr;
    auto window = std::make_unique<QQuickView>();
    // Refusing focus keeps the backdrop from taking the keyboard away from the bar.
    window->setFlags(Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    window->setGeometry(screen->geometry());
    window->setResizeMode(QQuickView::SizeRootObjectToView);
    // Initial properties must be set before setSource(), which creates the root object with them.
    window->setInitialProperties(
        {{QStringLiteral("light"), options.light}, {QStringLiteral("dark"), options.dark}});
    window->setSource(
        QUrl(QStringLiteral("qrc:/qt-project.org/imports/Corvane/CommandBar/PreviewBackdrop.qml")));
    window->show();
    return window;
}

// Exits on a later turn of the event loop, so the handler that asks for it finishes first.
void quit(int status) {
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [status] { QCoreApplication::exit(status); });
}

} // namespace

Options parse(const QStringList& arguments) {
    Options o;
    o.snapshot = value(arguments, QStringLiteral("--snapshot"));
    bool ok = false;
    if (const auto delay = value(arguments, QStringLiteral("--delay"))) {
        const double seconds = delay->toDouble(&ok);
        // A negative or unreadable delay is ignored and the default of 2.5 s stays.
        if (ok && seconds >= 0)
            o.delay = seconds;
    }
    o.query = value(arguments, QStringLiteral("--query"));
    o.link = value(arguments, QStringLiteral("--link"));
    // Each comma separates tokens, so the text of a "type:" token cannot contain one. Empty tokens
    // are dropped and take up no time.
    if (const auto keys = value(arguments, QStringLiteral("--keys")))
        o.keys = keys->split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (const auto burst = value(arguments, QStringLiteral("--burst"))) {
        const int n = burst->toInt(&ok);
        // A burst of 1 or less leaves the default, which run() treats as a single picture.
        if (ok && n > 1)
            o.burst = n;
    }
    o.light = arguments.contains(QStringLiteral("--light"));
    o.dark = arguments.contains(QStringLiteral("--dark"));
    return o;
}

// Keeps a running clock: a press is placed at the current time and then moves it on, while a wait
// only moves it. "down,wait:1,enter" puts down at 0.4 s, moves the clock to 0.65 and then 1.65,
// and puts enter at 1.65 s.
std::vector<Step> script(const QStringList& tokens) {
    std::vector<Step> steps;
    double t = firstPress;
    for (const QString& token : tokens) {
        if (token.startsWith(QStringLiteral("wait"))) {
            bool ok = false;
            // Skips the five characters of "wait:". A bare "wait" leaves an empty text, which does
            // not parse and so counts as 0.25 s.
            const double seconds = token.mid(5).toDouble(&ok);
            t += ok ? seconds : 0.25;
            continue;
        }
        steps.push_back({t, token});
        t += pressStep;
    }
    return steps;
}

QString burstPath(const QString& path, int index) {
    QString out = path;
    // Picture 3 of "bar.png" becomes "bar-03.png". Two digits are the minimum width, so picture
    // 100 gets three.
    return out.replace(QStringLiteral(".png"),
                       QStringLiteral("-%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

int run(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // The loop must outlive the bar being hidden, as "reopen" does; only quit() or the person ends
    // the run.
    app.setQuitOnLastWindowClosed(false);
    Fonts::install();
    const Options options = parse(app.arguments());
    const bool snapshot = options.snapshot.has_value();

    CommandBarController& bar = CommandBarController::shared();
    // The mode's settings go in before show(), so the bar already has them when it first appears.
    bar.install(!snapshot);
    bar.staysOpen = snapshot;
    bar.model().opensSessions = !snapshot;
    std::unique_ptr<QQuickView> behind = snapshot ? backdrop(options) : nullptr;
    bar.show();

    QTimer::singleShot(scriptStart, &app, [&] {
        if (options.query)
            bar.model().setQuery(*options.query);
        // A link that fails strict parsing is skipped without a message, and the script goes on.
        if (options.link)
            if (const QUrl link(*options.link, QUrl::StrictMode); link.isValid())
                bar.open(link);
        for (const Step& step : script(options.keys)) {
            // The token is copied into the callback because the list of steps is gone once this
            // loop ends.
            QTimer::singleShot(int(step.at * 1000), &app, [&bar, token = step.token] {
                if (token.startsWith(QStringLiteral("type:")))
                    bar.type(token.mid(5));
                else if (token == QStringLiteral("reopen")) {
                    bar.hide();
                    bar.show();
                } else if (token == QStringLiteral("hover"))
                    bar.model().sendMode()->hoverChat(true, std::chrono::milliseconds(0));
                else
                    bar.press(token);
            });
        }
        if (!snapshot)
            return;
        if (!behind) {
            quit(1);
            return;
        }
        const QString path = QDir::current().absoluteFilePath(*options.snapshot);
        // The delay runs alongside the key steps and does not wait for them. With the default 2.5
        // s, nine presses in a row fit, the ninth at 2.4 s; later ones need a longer delay.
        QTimer::singleShot(int(options.delay * 1000), &app, [&bar, &behind, &options, path] {
            if (options.burst <= 1) {
                bar.snapshot(path, behind.get());
                quit(0);
                return;
            }
            auto* timer = new QTimer(QCoreApplication::instance());
            // Shared pointers keep the pictures and the miss count alive between ticks, after the
            // callback that makes them has returned.
            auto pictures = std::make_shared<std::vector<QImage>>();
            auto misses = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, timer,
                             [&bar, &behind, &options, path, timer, pictures, misses] {
                                 // Misses add up over the whole burst; a success in between does
                                 // not reset them.
                                 if (const auto picture = bar.picture(behind.get()))
                                     pictures->push_back(*picture);
                                 else
                                     ++*misses;
                                 // Captures that never succeed end the run, not hang it.
                                 if (int(pictures->size()) < options.burst && *misses < burstGiveUp)
                                     return;
                                 timer->stop();
                                 // Files are written only after the last capture, so encoding PNGs
                                 // takes no time between pictures. When the misses end the burst,
                                 // the pictures taken until then are still saved.
                                 for (size_t i = 0; i < pictures->size(); ++i)
                                     (*pictures)[i].save(burstPath(path, int(i)), "PNG");
                                 quit(0);
                             });
            timer->start(burstTick);
        });
    });
    return app.exec();
}

} // namespace CommandBarPreview

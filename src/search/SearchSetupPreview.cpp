/*
 * Runs the real setup window over fake services, so that its states can be looked at or pictured
 * without a keyring or the network. The state name picks both the enabling flag and the key states
 * that the fakes report. Command-line options then type into the model and submit it just as the
 * page would. The event loop ends either when the window closes or after a picture has been taken.
 */
#include "search/SearchSetupPreview.h"

#include "platform/SchedulerSleep.h"
#include "resources/Fonts.h"
#include "search/SearchSetupController.h"
#include "search/SearchSetupWindow.h"
#include "ui/PreviewSnapshot.h"

#include <QDir>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTimer>
#include <cstdio>

namespace SearchSetupPreview {

namespace {

// In seconds; longer than the 600 ms pause of one fake check, so a picture can show its result.
constexpr double defaultDelay = 1.5;

// The key is taken by value because the coroutine reads it after the pause, when a caller's string
// could be gone. Only a lower-case "x" at the end is refused.
QCoro::Task<std::optional<VistrelFailure>> fakeCheck(QString key, VistrelSource) {
    auto pause = Scheduler::mainThread().sleep(std::chrono::milliseconds(600));
    co_await std::move(pause);
    if (key.endsWith(QLatin1Char('x')))
        co_return VistrelFailure::rejected();
    co_return std::nullopt;
}

// Exits on a later turn of the event loop, because an exit asked for before the loop runs has no
// effect.
void quit(int status) {
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [status] { QCoreApplication::exit(status); });
}

} // namespace

std::optional<QString> value(const QStringList& arguments, const QString& option) {
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments[at + 1];
}

// Any other name, such as "editing" or "stopped", gives the window for managing keys.
bool enabling(const QString& state) {
    return state == QStringLiteral("first") || state == QStringLiteral("problem");
}

SearchSetupModel::Services services(const QString& state) {
    SearchSetupModel::Services s;
    // Captures the state by value, since the services outlive this call.
    s.state = [state](VistrelSource source) -> std::optional<VistrelKeys::State> {
        if (source == VistrelSource::current && state == QStringLiteral("editing"))
            return VistrelKeys::State::saved;
        if (source == VistrelSource::legacy && state == QStringLiteral("stopped"))
            return VistrelKeys::State::rejected;
        return std::nullopt;
    };
    s.problem = fakeCheck;
    s.save = [](const QString&, VistrelSource) {
        return true;
    };
    s.remove = [](VistrelSource) {
        return true;
    };
    return s;
}

int run(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Fonts::install();
    const QStringList arguments = app.arguments();
    const QString state =
        value(arguments, QStringLiteral("--state")).value_or(QStringLiteral("first"));

    SearchSetupController controller(enabling(state), services(state), [](const QUrl& url) {
        std::printf("%s\n", url.toString().toUtf8().constData());
    });
    controller.onClose = [] {
        quit(0);
    };
    controller.show();
    SearchSetupModel& model = controller.model();
    if (state == QStringLiteral("problem")) {
        model.edit(VistrelSource::current, placeholderKey);
        model.edit(VistrelSource::legacy, QStringLiteral("not a key"));
        model.submit();
    }
    // Only the first row without a saved key gets the text; in the "editing" state that skips the
    // current source.
    if (const auto key = value(arguments, QStringLiteral("--key"))) {
        for (const SearchSetupModel::Row& row : model.rows())
            if (!row.saved) {
                model.edit(row.source, *key);
                model.submit();
                break;
            }
    }
    if (const auto snapshot = value(arguments, QStringLiteral("--snapshot"))) {
        bool ok = false;
        double delay =
            value(arguments, QStringLiteral("--delay")).value_or(QString()).toDouble(&ok);
        // A missing or unreadable delay leaves ok false, and a negative one is refused too; 0 is
        // kept and takes the picture on the next turn.
        if (!ok || delay < 0)
            delay = defaultDelay;
        const QString path = QDir::current().absoluteFilePath(*snapshot);
        QTimer::singleShot(int(delay * 1000), &app, [&controller, path] {
            // A page that did not load has nothing to picture.
            PreviewSnapshot::finish(
                controller.window().rootObject() ? controller.window().grabWindow() : QImage(),
                path);
        });
    }
    return app.exec();
}

} // namespace SearchSetupPreview

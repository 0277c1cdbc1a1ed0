// The app as it ships, that also says where things are on the screen, for tests that drive it
// with the pointer and keys. A line on standard input asks; the answer is one line:
//   "find <text>": "at <x> <y>", the centre of a shown text of exactly that text, or "none";
//   "onboarding", "prompt", "strip": "at <x> <y> <w> <h>", the frame of the shown onboarding
//   window, start-at-login popover or status strip, or "none";
//   "active": which window has the keyboard: "onboarding", another's title, or "none".
//   "card", "hovered": the same for the open hover card and for the view it describes;
//   "focus": "at <x> <y> <w> <h> <ring> <name>", the item with the keyboard focus in the window
//   that has it: its frame, "ring" when a shown item named "focusRing" lies in or on it (else
//   "bare"), and its accessible name; or "none".
// Nothing of the app's own behaviour changes.
#include "app/AppMain.h"
#include "app/NativeEntry.h"
#include "onboarding/OnboardingModel.h"
#include "onboarding/kit/HoverCardTracker.h"
#include "onboarding/login/LoginPromptWindow.h"
#include "onboarding/window/OnboardingWindow.h"
#include "platform/StatusStrip.h"
#include "ui/ScreenGeometry.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString frame(const QRect& r) {
    return QStringLiteral("at %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QQuickItem* findText(QQuickItem* item, const QString& text) {
    if (!item->isVisible())
        return nullptr;
    if (item->inherits("QQuickText") && item->property("text").toString() == text)
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findText(child, text))
            return found;
    return nullptr;
}

bool ringed(const QQuickItem* item) {
    for (QQuickItem* child : item->childItems())
        if (child->isVisible() &&
            (child->objectName() == QLatin1String("focusRing") || ringed(child)))
            return true;
    return false;
}

QString focused() {
    auto* window = qobject_cast<QQuickWindow*>(QGuiApplication::focusWindow());
    QQuickItem* item = window ? window->activeFocusItem() : nullptr;
    if (!item || item == window->contentItem())
        return QStringLiteral("none");
    const QRect r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()))
                        .toRect()
                        .translated(window->position());
    QString name;
    if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item))
        name = accessible->text(QAccessible::Name);
    return frame(r) + (ringed(item) ? QStringLiteral(" ring ") : QStringLiteral(" bare ")) + name;
}

template <typename Window> QString shown(bool (*is)(const Window*) = nullptr) {
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (auto* window = qobject_cast<Window*>(w);
            window && w->isVisible() && (!is || is(window)))
            return frame(w->geometry());
    return QStringLiteral("none");
}

QString answer(const QString& question) {
    if (question == QLatin1String("strip"))
        return shown<StatusStrip>();
    if (question == QLatin1String("onboarding"))
        return shown<OnboardingWindow>();
    if (question == QLatin1String("focus"))
        return focused();
    if (question == QLatin1String("active")) {
        QWindow* focus = QGuiApplication::focusWindow();
        if (!focus)
            return QStringLiteral("none");
        return qobject_cast<OnboardingWindow*>(focus) ? QStringLiteral("onboarding")
                                                      : focus->title();
    }
    if (const HoverCardTracker* card = HoverCardTracker::open()) {
        if (question == QLatin1String("card"))
            return frame(card->panel()->frameOnScreen().toRect());
        if (question == QLatin1String("hovered"))
            return frame(ScreenGeometry::toGlobal(card->anchor().rectOnScreen()).toRect());
    }
    if (question == QLatin1String("prompt"))
        return shown<LoginPromptWindow>([](const LoginPromptWindow* w) {
            return w->kind() == LoginPromptWindow::Kind::popover;
        });
    if (question.startsWith(QLatin1String("find "))) {
        const QString text = question.mid(5);
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (auto* quick = qobject_cast<QQuickWindow*>(w); quick && quick->isVisible())
                if (QQuickItem* item = findText(quick->contentItem(), text)) {
                    const QPoint c =
                        item->mapToGlobal(QPointF(item->width() / 2, item->height() / 2)).toPoint();
                    return QStringLiteral("at %1 %2").arg(c.x()).arg(c.y());
                }
        return QStringLiteral("none");
    }
    return QStringLiteral("none");
}

void listen() {
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, qApp, [] {
        char line[512];
        const ssize_t n = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0)
            return;
        line[n] = 0;
        for (const QString& question : QString::fromUtf8(line).split('\n', Qt::SkipEmptyParts))
            say(answer(question.trimmed()));
    });
}

} // namespace

int main(int argc, char** argv) {
    NativeEntry::Hooks hooks = NativeEntry::standardHooks();
    hooks.application = [](int argc, char** argv) {
        return AppMain::run(argc, argv, [](MenuController::Parts&) { listen(); });
    };
    return NativeEntry::run(argc, argv, hooks);
}

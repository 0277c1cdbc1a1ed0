/*
 * Passes application-wide input and focus changes to the installed handler sets. install() hands
 * out a token that is itself the list entry, so a set stays registered for as long as its token
 * lives. The event filter, the desktop press signal and the state change all go through each(),
 * which walks the sets and lets a visitor stop the round.
 */
#include "ui/AppEventMonitors.h"

#include "platform/PointerPresses.h"
#include "ui/ScreenGeometry.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

struct AppEventMonitors::Entry : Token {
    AppEventMonitors* owner;
    Handlers handlers;
    Entry(AppEventMonitors* o, Handlers h) : owner(o), handlers(std::move(h)) {
        owner->entries_.push_back(this);
    }
    // The list holds bare pointers, so the entry must take itself out before its memory goes.
    ~Entry() override { std::erase(owner->entries_, this); }
};

AppEventMonitors& AppEventMonitors::shared() {
    // Never deleted, so a token destroyed late in shutdown still finds its owner.
    static AppEventMonitors* monitors = new AppEventMonitors;
    return *monitors;
}

bool AppEventMonitors::each(const std::function<bool(const Handlers&)>& visit) {
    // Walks a reversed copy, since handlers may install or drop sets during the round. Each
    // pointer is looked up in the live list before use; a set added meanwhile waits for the next
    // round.
    for (Entry* e : std::vector<Entry*>(entries_.rbegin(), entries_.rend())) {
        if (std::find(entries_.begin(), entries_.end(), e) == entries_.end())
            continue;
        const Handlers copy = e->handlers; // a handler may end its own set
        if (visit(copy))
            return true;
    }
    return false;
}

AppEventMonitors::AppEventMonitors() {
    qApp->installEventFilter(this);
    connect(&PointerPresses::shared(), &PointerPresses::pressed, this,
            &AppEventMonitors::elsewhere);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s != Qt::ApplicationInactive)
            return;
        each([](const Handlers& h) {
            if (h.deactivated)
                h.deactivated();
            return false;
        });
    });
}

std::unique_ptr<PopoverMonitors::Token> AppEventMonitors::install(Handlers handlers) {
    return std::make_unique<Entry>(this, std::move(handlers));
}

// A press the desktop reported: it counts only when it was not in one of the app's windows,
// which see their own presses.
void AppEventMonitors::elsewhere() {
    const QPoint at = QCursor::pos();
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->geometry().contains(at))
            return;
    each([](const Handlers& h) {
        if (h.elsewhereMouseDown)
            h.elsewhereMouseDown();
        return false;
    });
}

bool AppEventMonitors::eventFilter(QObject* watched, QEvent* event) {
    // A filter on the application sees events for other kinds of object too; only those addressed
    // to a window count here.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window)
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (press->button() != Qt::LeftButton && press->button() != Qt::RightButton)
            return false;
        const QPointF point = ScreenGeometry::fromGlobal(press->globalPosition());
        auto* parent = dynamic_cast<PopoverParent*>(window);
        each([&](const Handlers& h) {
            if (h.mouseDown)
                h.mouseDown(point, parent);
            return false;
        });
        // Presses are only observed: false lets the window receive them as usual.
        return false;
    }
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // True from a handler stops both the round and the key's delivery to the window.
        return each([](const Handlers& h) { return h.escape && h.escape(); });
    }
    return false;
}

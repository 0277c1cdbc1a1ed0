/*
 * Runs a recording as a small state machine fed by an application-wide event filter. toggle pauses
 * the hot key, notes the focus window and installs the filter; eventFilter hands window events to
 * handle, which sends modifier keys to modifiersChanged and other presses to keyDown. Changes to
 * the visible caps and message go through show, which emits the signal. Ending has two halves, end
 * for the recording and removeMonitor for the filter, because a click ends the recording on its
 * press while the filter must still see the release.
 */
#include "search/ShortcutRecorder.h"

#include "platform/KeyPositions.h"
#include "search/CorvaneSearch.h"
#include "ui/ViewEnvironment.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace {

constexpr quint32 deleteKey = 51;
constexpr quint32 forwardDeleteKey = 117;
constexpr quint32 escapeKey = 53;

// The mask bit of a modifier key itself; 0 for any other key.
quint32 modifierOf(int key) {
    switch (key) {
    case Qt::Key_Control:
        return SearchShortcut::control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return SearchShortcut::option;
    case Qt::Key_Shift:
        return SearchShortcut::shift;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return SearchShortcut::command;
    default:
        return 0;
    }
}

// Caps Lock, Num Lock and Hyper have no mask bit but still count as modifiers here; otherwise
// pressing one would be tried as the shortcut's main key.
bool isModifierKey(int key) {
    return modifierOf(key) != 0 || key == Qt::Key_CapsLock || key == Qt::Key_NumLock ||
           key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R;
}

} // namespace

ShortcutRecorder::ShortcutRecorder() : ShortcutRecorder(Hooks{}) {}

// Each hook is filled in on its own, so a caller may replace just one.
ShortcutRecorder::ShortcutRecorder(Hooks hooks) : hooks_(std::move(hooks)) {
    if (!hooks_.pause)
        hooks_.pause = [] {
            CorvaneSearch::shared().pauseShortcut();
        };
    if (!hooks_.resume)
        hooks_.resume = [] {
            CorvaneSearch::shared().resumeShortcut();
        };
    // Keeps save_ callable before the first toggle; it refuses whatever it is given.
    save_ = [](const std::optional<SearchShortcut>&) {
        return false;
    };
}

ShortcutRecorder::~ShortcutRecorder() {
    removeMonitor();
}

ShortcutRecorder& ShortcutRecorder::shared() {
    // Never deleted, so the pointer captured by the recording check stays valid until the process
    // ends.
    static auto* recorder = [] {
        auto* made = new ShortcutRecorder();
        ViewEnvironment::setRecordingShortcut([made] { return made->isRecording(); });
        return made;
    }();
    return *recorder;
}

void ShortcutRecorder::show(QStringList keycaps, std::optional<QString> problem) {
    keycaps_ = std::move(keycaps);
    problem_ = std::move(problem);
    emit changed();
}

void ShortcutRecorder::toggle(Save save) {
    if (recording_) {
        end();
        removeMonitor();
        return;
    }
    // The click that just ended a recording may be this very click on the record button.
    if (endedByClick_)
        return;
    save_ = std::move(save);
    recording_ = true;
    hooks_.pause();
    window_ = QGuiApplication::focusWindow();
    if (window_)
        window_->requestActivate();
    QObject::disconnect(resign_);
    // Focus moving to no window at all also counts as a change when a window was noted, so leaving
    // the app ends the recording.
    resign_ = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        if (recording_ && now != window_)
            stop();
    });
    removeMonitor();
    QCoreApplication::instance()->installEventFilter(this);
    monitoring_ = true;
    show({}, std::nullopt);
}

// The guard pairs each pause with one resume, however often the recording is ended. The flag drops
// before show emits, so a listener already reads the recording as over.
void ShortcutRecorder::end() {
    if (!recording_)
        return;
    recording_ = false;
    QObject::disconnect(resign_);
    show({}, std::nullopt);
    hooks_.resume();
}

void ShortcutRecorder::stop() {
    end();
    removeMonitor();
}

void ShortcutRecorder::removeMonitor() {
    if (!monitoring_)
        return;
    // The application object may already be gone when the recorder is destroyed.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    monitoring_ = false;
}

bool ShortcutRecorder::eventFilter(QObject* watched, QEvent* event) {
    // The app's filter sees an event once for its window and again for each item it reaches.
    if (!qobject_cast<QWindow*>(watched))
        return false;
    return handle(event);
}

bool ShortcutRecorder::handle(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (recording_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            end();
            // The press still travels on to the button under it, whose click may call toggle; this
            // flag makes that call return instead of starting a new recording.
            endedByClick_ = true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (!recording_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            // The zero timer waits until the release has been delivered, so a click handler run by
            // it still finds the flag set. Recording is checked again because it may have
            // restarted by then.
            QTimer::singleShot(0, this, [this] {
                endedByClick_ = false;
                if (!recording_)
                    removeMonitor();
            });
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (!recording_)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // Modifier events pass on to the app after updating the caps. Of the other keys only the
        // press is swallowed; the release goes through.
        if (isModifierKey(key.key())) {
            modifiersChanged(key);
            return false;
        }
        return event->type() == QEvent::KeyPress && keyDown(key);
    }
    default:
        return false;
    }
}

void ShortcutRecorder::modifiersChanged(const QKeyEvent& key) {
    // The event's modifiers are those held before this key went down or up.
    quint32 held = SearchShortcut::mask(key.modifiers());
    const quint32 own = modifierOf(key.key());
    // With Super held (0x100), pressing Shift gives 0x300, and releasing it gives 0x100 again.
    // Caps Lock has the bit 0 and changes nothing.
    held = key.type() == QEvent::KeyPress ? held | own : held & ~own;
    const QStringList caps = SearchShortcut::modifierKeycaps(held);
    // While a message is shown, an event that leaves no modifier held keeps the message and its
    // caps on screen; one that leaves some held replaces both.
    if (problem_ && caps.isEmpty())
        return;
    show(caps, std::nullopt);
}

bool ShortcutRecorder::keyDown(const QKeyEvent& key) {
    const quint32 held = SearchShortcut::mask(key.modifiers());
    const auto position = KeyPositions::virtualKeyCode(key.nativeScanCode());
    // Delete and Escape are matched by position, whatever the layout types there, and only without
    // modifiers: Shift+Escape falls through to be tried as a shortcut. Clearing ends the recording
    // whatever the callback answers.
    if (held == 0 && (position == deleteKey || position == forwardDeleteKey)) {
        save_(std::nullopt);
        stop();
        return true;
    }
    if (held == 0 && position == escapeKey) {
        stop();
        return true;
    }
    const auto shortcut = SearchShortcut::fromKeyDown(key);
    if (!shortcut) {
        show(SearchShortcut::modifierKeycaps(held), unavailable);
        return true;
    }
    if (!shortcut->canBeGlobal()) {
        show(shortcut->keycaps(), needsModifier);
        return true;
    }
    // Shows the caps before the callback runs, keeping the earlier message until the outcome is
    // known. A refusal leaves the recording open for another try.
    show(shortcut->keycaps(), problem_);
    if (save_(*shortcut))
        stop();
    else
        show(shortcut->keycaps(), unavailable);
    return true;
}

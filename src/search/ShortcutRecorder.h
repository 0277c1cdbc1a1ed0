#pragma once

#include "search/SearchShortcut.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class QKeyEvent;
class QWindow;

// Records a new search shortcut from the keys the user presses in the app: the settings row
// starts it, and the combination goes to a save callback that registers and stores it. While it
// records, the global hot key is paused so that pressing the current shortcut reaches it, and it
// takes every key press; a click anywhere, the window losing the focus, Escape or a saved
// shortcut end it. Main thread only.
class ShortcutRecorder : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY changed)
    Q_PROPERTY(QStringList keycaps READ keycaps NOTIFY changed)
    Q_PROPERTY(QString problem READ problemText NOTIFY changed)

public:
    // Takes the new shortcut (none: cleared) and answers whether it was taken.
    using Save = std::function<bool(const std::optional<SearchShortcut>&)>;

    // The global hot key while recording; empty members take the search switch's.
    struct Hooks {
        std::function<void()> pause;
        std::function<void()> resume;
    };

    static inline const QString unavailable = QStringLiteral("That shortcut isn't available");
    static inline const QString needsModifier = QStringLiteral("Add Super, Alt or Ctrl");

    ShortcutRecorder();
    explicit ShortcutRecorder(Hooks hooks);
    ~ShortcutRecorder() override;

    static ShortcutRecorder& shared();

    bool isRecording() const { return recording_; }
    const QStringList& keycaps() const { return keycaps_; }
    const std::optional<QString>& problem() const { return problem_; }
    QString problemText() const { return problem_.value_or(QString()); }
    // The key filter is in place (it outlives a recording ended by a click until the release).
    bool monitoring() const { return monitoring_; }

    // Starts recording into `save`, or ends the recording under way.
    void toggle(Save save);
    // Ends recording and takes the key filter away.
    void stop();

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void end();
    void removeMonitor();
    bool handle(QEvent* event);
    void modifiersChanged(const QKeyEvent& key);
    bool keyDown(const QKeyEvent& key);
    void show(QStringList keycaps, std::optional<QString> problem);

    Hooks hooks_;
    Save save_;
    bool recording_ = false;
    QStringList keycaps_;
    std::optional<QString> problem_;
    bool monitoring_ = false;
    bool endedByClick_ = false;
    QPointer<QWindow> window_;
    QMetaObject::Connection resign_;
};

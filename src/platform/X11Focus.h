#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <memory>

// What the X server last told one window of the keyboard focus, as its events arrive. Qt takes a
// focus-out that no focus-in follows within a tenth of a second (of its event loop's time) for
// the focus leaving the app, and on a busy machine that verdict, for a window just hidden, can
// land after the window was shown again, before or after the focus-in it asked for. Silent off
// X. Main thread only.
class X11Focus : public QObject {
    Q_OBJECT

public:
    explicit X11Focus(QWindow& window);
    ~X11Focus() override;

    // The display is X, so the focus events are seen.
    bool watching() const { return filter_ != nullptr; }
    // The last focus event was a focus-in.
    bool holds() const { return holds_; }

signals:
    void arrived();

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
    bool holds_ = false;
};

#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

// Whether the X server sees a window wholly covered by other windows, from its visibility
// events, so that what animates in it can rest until it shows again. Never covered off X, nor
// under a compositing manager, which draws every window off screen and so reports none covered.
// Main thread only.
class WindowCover : public QObject {
    Q_OBJECT

public:
    explicit WindowCover(QObject* parent = nullptr);
    ~WindowCover() override;

    // Follows this window from now on (none: not covered).
    void watch(QWindow* window);
    bool covered() const { return covered_; }

signals:
    void coveredChanged();

private:
    class Filter;
    void select();
    void setCovered(bool covered);

    QPointer<QWindow> window_;
    QMetaObject::Connection shown_;
    quint32 id_ = 0;
    bool covered_ = false;
    Filter* filter_ = nullptr;
};

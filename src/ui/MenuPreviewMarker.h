#pragma once

#include <QQuickItem>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

class QWindow;

// Put behind the menu preview that the onboarding window shows, so a child panel opened from a
// row inside the preview finds the preview and opens beside it. Every marker takes a serial
// when it is created; the newest live marker of a window wins.
class MenuPreviewMarker : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit MenuPreviewMarker(QQuickItem* parent = nullptr);
    ~MenuPreviewMarker() override;

    int serial() const { return serial_; }
    static int next();
    // The screen rectangle (bottom-left frame) of the newest marker in the window that is wider
    // than 20 points; none without one.
    static std::optional<QRectF> frame(const QWindow* window);

private:
    int serial_;
};

#pragma once

#include "platform/StatusItem.h"

#include <QRasterWindow>
#include <QTimer>
#include <memory>

// The status item where no StatusNotifierItem host runs: a small frameless window, always on
// top, at the top right of the primary screen, showing the image before the title on a dark
// bar. A click reports the window's own frame as the anchor; resting the pointer on it shows
// the tooltip below it.
class StatusStrip : public QRasterWindow {
    Q_OBJECT

public:
    static constexpr int height = 24;
    static constexpr int padding = 8;
    static constexpr int gap = 4;
    static inline const QColor background = QColor(0x1d, 0x1d, 0x1f);
    static inline const QColor foreground = Qt::white;
    static inline const QColor highlightedBackground = QColor(0x4a, 0x4a, 0x4e);

    StatusStrip();
    ~StatusStrip() override;

    void setImage(StatusItem::Image image);
    void setText(const StatusItem::Title& title);
    void setToolTip(const QString& text);
    // Screen readers and window lists read the window title.
    void setAccessibleName(const QString& text);

    // Drawn lit, as a pressed button (the onboarding's pulse uses it).
    void setHighlighted(bool on);
    bool highlighted() const { return highlighted_; }

    const QString& toolTip() const { return toolTip_; }
    bool toolTipShown() const;
    // The font the title is drawn in.
    QFont titleFont() const;

signals:
    void clicked(const QRect& anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();
    void followPrimaryScreen();
    QImage renderedImage() const;

    StatusItem::Image image_;
    StatusItem::Title title_;
    QString toolTip_;
    bool pressed_ = false;
    bool highlighted_ = false;
    QTimer hover_;
    QMetaObject::Connection primaryWatch_;
    class ToolTipWindow;
    std::unique_ptr<ToolTipWindow> tip_;
};

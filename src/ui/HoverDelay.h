#pragma once

#include "platform/Scheduler.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// Turns a pointer resting on a control into a tool tip's showing: `shown` turns true once
// `hovered` has held for the desktop's tool-tip delay, and false the moment it ends. Timed on
// the views' scheduler, so tests step it. Main thread only.
class HoverDelay : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool hovered READ hovered WRITE setHovered NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)

public:
    // Qt's own wake-up delay of tool tips (QStyle's SH_ToolTip_WakeUpDelay), in milliseconds.
    static constexpr int delay = 700;

    explicit HoverDelay(QObject* parent = nullptr);
    ~HoverDelay() override;

    bool hovered() const { return hovered_; }
    void setHovered(bool hovered);
    bool shown() const { return shown_; }

signals:
    void changed();

private:
    bool hovered_ = false;
    bool shown_ = false;
    Scheduler::Handle pending_;
};

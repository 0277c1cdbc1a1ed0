#pragma once

#include "ui/PopoverPanel.h"

#include <QObject>
#include <vector>

// The app's event monitors: mouse presses and Escape in its own windows (seen before the window
// gets them), presses anywhere else on the desktop, and the app losing the focus. Handlers run
// newest first; an Escape handler that swallows the key ends the round. Main thread only.
class AppEventMonitors : public QObject, public PopoverMonitors {
    Q_OBJECT

public:
    static AppEventMonitors& shared();
    std::unique_ptr<Token> install(Handlers handlers) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppEventMonitors();
    void elsewhere();
    // Visits the handler sets newest first, skipping sets removed meanwhile, until one says so.
    bool each(const std::function<bool(const Handlers&)>& visit);
    struct Entry;
    std::vector<Entry*> entries_;
};

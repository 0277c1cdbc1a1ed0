#pragma once

#include "cli/WorkloadDetail.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class Companion;
class WorkloadEditorModel;
class WorkloadWindow;

// Owns one editor's model and window: shows the window, brings it to the front, and tells its
// owner once when it closes (its close button, Ctrl+W, Cancel, a save, or an account change).
// Main thread only.
class WorkloadEditorController : public QObject {
    Q_OBJECT

public:
    WorkloadEditorController(Companion& companion, const QString& client,
                             std::optional<WorkloadDetail> editing,
                             std::function<double()> now = {}, QObject* parent = nullptr);
    ~WorkloadEditorController() override;

    WorkloadEditorModel& model() { return *model_; }
    WorkloadWindow& window() { return *window_; }

    void show();
    void bringToFront();

    std::function<void()> onClose;
    // The menu's Quit: the application's orderly shutdown.
    std::function<void()> quitApplication;

private:
    void closed();

    std::unique_ptr<WorkloadEditorModel> model_;
    std::unique_ptr<WorkloadWindow> window_;
    bool open_ = false;
};

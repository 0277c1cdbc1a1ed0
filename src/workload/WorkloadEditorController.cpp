#include "workload/WorkloadEditorController.h"

#include "graphics/RouteSchedule.h"
#include "ui/SoftwareRasterizer.h"
#include "workload/WorkloadEditorModel.h"
#include "workload/WorkloadWindow.h"

#include <QPointer>

WorkloadEditorController::WorkloadEditorController(Companion& companion, const QString& client,
                                                   std::optional<WorkloadDetail> editing,
                                                   std::function<double()> now, QObject* parent)
    : QObject(parent),
      model_(std::make_unique<WorkloadEditorModel>(companion, client, std::move(editing))) {
    // Where OpenGL runs on the CPU the animated diagram is drawn by the software scene graph.
    SoftwareRasterizer::chooseSceneGraph();
    window_ = std::make_unique<WorkloadWindow>(*model_, std::move(now));
    QPointer<WorkloadWindow> window(window_.get());
    model_->close = [window] {
        if (window)
            window->close();
    };
    window_->quitApplication = [this] {
        if (quitApplication)
            quitApplication();
    };
    connect(window_.get(), &WorkloadWindow::closing, this, &WorkloadEditorController::closed);
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            closed();
    });
}

WorkloadEditorController::~WorkloadEditorController() {
    // The window goes before the model it shows.
    window_.reset();
}

void WorkloadEditorController::show() {
    open_ = true;
    window_->present();
    bringToFront();
}

void WorkloadEditorController::bringToFront() {
    window_->raise();
    window_->requestActivate();
}

void WorkloadEditorController::closed() {
    // A close is seen both as the close event and as the window hiding; it counts once.
    if (!open_)
        return;
    open_ = false;
    // The illustration cycles again once no editor holds it.
    RouteSchedule::setPinned(std::nullopt);
    if (onClose)
        onClose();
}

/*
 * Builds the setup model, the page over it and the window over both, and wires them through
 * callbacks. The model's close callback closes the window, whose closing and hiding signals both
 * lead to closed(), which runs onClose. The model's finish callback records completion for
 * outcome() and then runs onFinish.
 */
#include "search/SearchSetupController.h"

#include "search/SearchSetupPageModel.h"
#include "search/SearchSetupWindow.h"
#include "search/SearchShortcut.h"

#include <QDesktopServices>
#include <QPointer>

SearchSetupController::SearchSetupController(bool enabling, SearchSetupModel::Services services,
                                             std::function<void(const QUrl&)> openURL,
                                             QObject* parent)
    : QObject(parent), model_(std::make_unique<SearchSetupModel>(enabling, std::move(services))) {
    if (!openURL)
        openURL = [](const QUrl& url) {
            QDesktopServices::openUrl(url);
        };
    page_ = std::make_unique<SearchSetupPageModel>(*model_, SearchShortcut::stored(),
                                                   std::move(openURL));
    window_ = std::make_unique<SearchSetupWindow>(*model_, *page_);
    // The model's callbacks hold guarded pointers, which turn null when the window or controller
    // is destroyed, so a late call does nothing.
    QPointer<SearchSetupWindow> window(window_.get());
    model_->close = [window] {
        if (window)
            window->close();
    };
    QPointer<SearchSetupController> self(this);
    model_->finish = [self] {
        if (!self)
            return;
        // Set before the hook runs, so outcome() read inside onFinish already answers "turned_on".
        self->finished_ = true;
        if (self->onFinish)
            self->onFinish();
    };
    connect(window_.get(), &SearchSetupWindow::closing, this, &SearchSetupController::closed);
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible)
            closed();
    });
}

SearchSetupController::~SearchSetupController() {
    // The window goes before the page and model it shows.
    window_.reset();
}

void SearchSetupController::show() {
    open_ = true;
    window_->show();
    bringToFront();
}

void SearchSetupController::bringToFront() {
    window_->raise();
    window_->requestActivate();
}

QString SearchSetupController::outcome() const {
    if (finished_)
        return QStringLiteral("turned_on");
    return model_->enabling() ? QStringLiteral("dismissed") : QStringLiteral("closed");
}

void SearchSetupController::closed() {
    // A close is seen both as the close event and as the window hiding; it counts once.
    if (!open_)
        return;
    // Cleared before the hook, so a second close signal during onClose is ignored and a show()
    // from within it counts as a new opening.
    open_ = false;
    if (onClose)
        onClose();
}

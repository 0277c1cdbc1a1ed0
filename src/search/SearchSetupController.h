#pragma once

#include "search/SearchSetupModel.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

class SearchSetupPageModel;
class SearchSetupWindow;

// Owns the search setup model and window: shows and fronts the window, passes the model's
// finish and close on, and says how the window ended. Main thread only.
class SearchSetupController : public QObject {
    Q_OBJECT

public:
    // `openURL` opens a keys page in the browser (by default the desktop's).
    SearchSetupController(bool enabling, SearchSetupModel::Services services,
                          std::function<void(const QUrl&)> openURL = {}, QObject* parent = nullptr);
    ~SearchSetupController() override;

    SearchSetupModel& model() { return *model_; }
    SearchSetupPageModel& page() { return *page_; }
    SearchSetupWindow& window() { return *window_; }
    bool finished() const { return finished_; }

    void show();
    void bringToFront();
    // "turned_on" once an enabling window completed, else "dismissed" (enabling) or "closed".
    QString outcome() const;

    std::function<void()> onFinish;
    // Runs every time the window closes.
    std::function<void()> onClose;

private:
    void closed();

    std::unique_ptr<SearchSetupModel> model_;
    std::unique_ptr<SearchSetupPageModel> page_;
    std::unique_ptr<SearchSetupWindow> window_;
    bool finished_ = false;
    bool open_ = false;
};

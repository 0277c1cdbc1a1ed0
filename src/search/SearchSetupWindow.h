#pragma once

#include <QPropertyAnimation>
#include <QQuickView>
#include <QVariantAnimation>
#include <optional>

class SearchSetupModel;
class SearchSetupPageModel;

// The search setup window: a dark window as wide as the onboarding window that hosts the page
// and takes the page's measured height (within the screen's visible height), invisible until the
// page has measured itself, then fading in. Later height changes resize it keeping its top edge.
class SearchSetupWindow : public QQuickView {
    Q_OBJECT

public:
    SearchSetupWindow(SearchSetupModel& model, SearchSetupPageModel& page);

    bool placed() const { return placed_; }
    // The content height within the limit; no limit without a screen.
    static double targetHeight(double content, std::optional<double> visibleHeight);

signals:
    // The window is closing (its close button, or close()).
    void closing();

protected:
    bool event(QEvent* event) override;

private:
    void fit(double content);
    std::optional<double> visibleHeight() const;

    SearchSetupModel& model_;
    QPropertyAnimation fade_;
    QVariantAnimation resize_;
    bool fades_ = true;
    bool placed_ = false;
    double last_ = 0;
};

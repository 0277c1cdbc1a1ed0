#pragma once

#include "onboarding/Onboarding.h"
#include "onboarding/window/OnboardingCanvasModel.h"
#include "ui/Follow.h"

#include <QPointF>
#include <QPointer>
#include <QQuickView>
#include <QRectF>
#include <QVariantAnimation>
#include <functional>
#include <memory>
#include <optional>

class OnboardingModel;
class QQuickItem;
class QScreen;

// The one dark, title-less window of the onboarding flow, its page edge to edge. It never decides a
// step: it follows the model and resizes for each step and state (centred on itself, within the
// screen), shows its window buttons after the intro, reports every press, key and scroll to the
// model, and can be dragged by any point once the pointer has moved more than 3 points. Main thread
// only.
class OnboardingWindow : public QQuickView {
    Q_OBJECT

public:
    OnboardingWindow(OnboardingModel& model, bool reduceMotion,
                     OnboardingCanvasModel::MenuPreview preview = {});
    ~OnboardingWindow() override;

    OnboardingModel& model() const { return *model_; }
    OnboardingCanvasModel& canvas() { return *canvas_; }
    QQuickItem* root() const { return rootObject(); }
    bool lightsVisible() const { return canvas_->lightsVisible(); }
    // Makes the window the active, front one.
    void comeForward();
    // The size of the model's state now, cut to the screen (what a resize aims at).
    QSizeF targetSize() const;
    // That size before the screen cuts it: the page's own.
    QSizeF pageSize() const;
    // Milliseconds of an animated resize.
    static constexpr int resizeTime = 200;

signals:
    // The user closed the window (its close button, the window manager, Alt+F4).
    void closing();

protected:
    bool event(QEvent* event) override;

private:
    void follow();
    // `atOnce`: no animation, for a page that must not be drawn cut to the old size.
    void resizeFor(Onboarding::Step step, bool askingKey, bool singleAgent, bool progress,
                   double extra, bool atOnce = false);
    void resizeNow(bool atOnce = false);
    void grow(double seconds);
    void animate(const QRectF& to, int milliseconds, const QEasingCurve& curve);
    void previewRoomChanged();
    // Tells the canvas how far the screen cuts the page.
    void refreshPageHeight();
    std::optional<double> visibleHeight() const;
    std::optional<QRectF> visibleArea() const;

    QPointer<OnboardingModel> model_;
    std::unique_ptr<OnboardingCanvasModel> canvas_;
    QVariantAnimation frame_;
    std::optional<QPointF> pressStart_;
    // A drag the window manager did not take: the window follows the pointer itself.
    std::optional<QPointF> dragOffset_;
    // The last value each watch saw; a repeat of it is no change.
    std::optional<int> lastRows_;
    Follow<QScreen> screen_{this};
};

/*
 * Presents the flow to the onboarding window's canvas, reading step, page, dots and intro from
 * OnboardingModel at each call. Two values are kept here and have signals of their own: whether
 * the intro's field still covers the window, and the height of a page too tall for it. The first
 * is set when the step changes and updated by introFrame(), so it falls during the intro only if
 * the canvas keeps asking for frames.
 */
#include "onboarding/window/OnboardingCanvasModel.h"

#include "onboarding/OnboardingModel.h"
#include "onboarding/window/IntroGlyph.h"
#include "onboarding/window/IntroTimeline.h"
#include "onboarding/window/OnboardingPages.h"

#include <algorithm>
#include <cmath>

using Step = Onboarding::Step;

OnboardingCanvasModel::OnboardingCanvasModel(OnboardingModel& model, bool reduceMotion,
                                             MenuPreview preview, QObject* parent)
    : QObject(parent), model_(&model), reduceMotion_(reduceMotion), preview_(std::move(preview)) {
    connect(&model, &OnboardingModel::changed, this, [this](OnboardingModel::Field field) {
        using F = OnboardingModel::Field;
        // The install matters here as well as the step, though other fields of the model pass
        // without a signal.
        if (field == F::step || field == F::install)
            emit changed();
        // Leaving the intro clears the flag here even if no further frame is asked for. This runs
        // after changed(), so a slot on that signal still finds the former value.
        if (field == F::step)
            publishCovers(intro()); // the intro begins with its field whole
    });
    connect(&model.setup(), &OnboardingSetup::changed, this, [this](OnboardingSetup::Field field) {
        if (field == OnboardingSetup::Field::showProgress)
            emit changed();
    });
    // Set directly: nothing can be connected to the signal while the object is being built.
    covers_ = intro();
}

// introFrame() calls this for each frame, so an unchanged value is dropped. The new value is
// stored before the signal, for slots that read it back.
void OnboardingCanvasModel::publishCovers(bool covers) {
    if (covers == covers_)
        return;
    covers_ = covers;
    emit introCoversChanged();
}

int OnboardingCanvasModel::step() const {
    return int(model_->step());
}

// Names the page under the intro, so the sign-in page is there when the wipe uncovers it.
int OnboardingCanvasModel::shownStep() const {
    return intro() ? int(Step::signIn) : step();
}

bool OnboardingCanvasModel::intro() const {
    return model_->step() == Step::intro;
}

bool OnboardingCanvasModel::finishShown() const {
    return model_->step() == Step::finish;
}

bool OnboardingCanvasModel::connectorsOnly() const {
    return model_->connectorsOnly();
}

bool OnboardingCanvasModel::showProgress() const {
    return model_->setup().showProgress();
}

bool OnboardingCanvasModel::dotsShown() const {
    const Step s = model_->step();
    if (connectorsOnly() || s == Step::intro || s == Step::signIn)
        return false;
    // The harnesses step gives up its dots while setup shows its progress.
    return !(s == Step::harnesses && model_->setup().showProgress());
}

int OnboardingCanvasModel::currentDot(double progress) {
    // Progress counts finished shares from 1 and dots count from 0, hence the - 1. Progress 0
    // would give -1, which the clamp below lifts to the first dot.
    const int current = int(std::round(progress * Onboarding::countedSteps)) - 1;
    return std::clamp(current, 0, Onboarding::countedSteps - 1);
}

int OnboardingCanvasModel::currentDot() const {
    return currentDot(Onboarding::progress(model_->step()));
}

QString OnboardingCanvasModel::spokenPosition() const {
    // A step without a counted position gives an empty string.
    return Onboarding::spokenPosition(model_->step()).value_or(QString());
}

bool OnboardingCanvasModel::previewPresent() const {
    return Step(shownStep()) != Step::menuBar && !preview_.source.isEmpty();
}

QUrl OnboardingCanvasModel::pageSource() const {
    return OnboardingPages::source(Step(shownStep()));
}

QString OnboardingCanvasModel::introStatus() const {
    return model_->intro().status();
}

int OnboardingCanvasModel::stepDuration() const {
    return int(std::lround(Tunables::current().scaled(0.4) * 1000));
}

// Not const, since asking for a frame also updates the covering flag.
QVariantMap OnboardingCanvasModel::introFrame() {
    const QDateTime now = model_->now();
    IntroTimeline::Frame f = IntroTimeline::frame(model_->intro().time(now), reduceMotion_);
    f.waiting = model_->intro().startingUpProgress(now);
    // The step is tested too, so a frame asked for outside the intro never counts as covering,
    // even if its wipe is 0.
    publishCovers(intro() && f.fieldWhole());
    return {{QStringLiteral("reveal"), f.reveal},
            {QStringLiteral("wipe"), f.wipe},
            {QStringLiteral("wordmarkOpacity"), f.wordmarkOpacity},
            {QStringLiteral("waiting"), f.waiting}};
}

void OnboardingCanvasModel::reportMenuPreviewHeight(double height) {
    model_->menuBar().setPreviewHeight(height);
}

QSizeF OnboardingCanvasModel::introGlyphSize() const {
    return {IntroGlyph::drawnWidth, IntroGlyph::drawnHeight()};
}

QPointF OnboardingCanvasModel::introGlyphOrigin(QPointF centre) const {
    return IntroGlyph::boxOrigin(centre);
}

void OnboardingCanvasModel::setPageHeight(double page, double window) {
    // 0 stands for a page that fits. Half a point of slack keeps rounding from counting as
    // overflow: in a window of 600, a page of 600.5 gives 0 and one of 601 gives 601.
    const double cut = page > window + 0.5 ? page : 0;
    if (cut == cutPageHeight_)
        return;
    cutPageHeight_ = cut;
    emit cutPageHeightChanged();
}

/*
 * Answers what the onboarding window needs to draw its frame around the pages: which page to load,
 * the dots, the preview and the intro's progress. The answers are read from OnboardingModel at
 * each call, and the constructor folds the model changes that matter into one changed(). Nothing
 * here signals the passing of time, so introFrame() has to be asked again for every frame of the
 * animation.
 */
#include "onboarding/window/OnboardingCanvas.h"

#include "onboarding/OnboardingModel.h"
#include "onboarding/window/IntroGlyph.h"
#include "onboarding/window/IntroTimeline.h"
#include "onboarding/window/OnboardingPages.h"

#include <algorithm>
#include <cmath>

using Step = Onboarding::Step;

// The model is borrowed and used without a null test, so it must be alive whenever a method here
// is called.
OnboardingCanvas::OnboardingCanvas(OnboardingModel& model, bool reduceMotion, MenuPreview preview,
                                   QObject* parent)
    : QObject(parent), model_(&model), reduceMotion_(reduceMotion), preview_(std::move(preview)) {
    connect(&model, &OnboardingModel::changed, this, [this](OnboardingModel::Field field) {
        using F = OnboardingModel::Field;
        if (field == F::step || field == F::install)
            emit changed();
    });
    connect(&model.setup(), &OnboardingSetup::changed, this, [this](OnboardingSetup::Field field) {
        if (field == OnboardingSetup::Field::showProgress)
            emit changed();
    });
}

int OnboardingCanvas::step() const {
    return int(model_->step());
}

// The intro plays over the sign-in page, so that page is already in place when the field is wiped
// away.
int OnboardingCanvas::shownStep() const {
    return intro() ? int(Step::signIn) : step();
}

bool OnboardingCanvas::intro() const {
    return model_->step() == Step::intro;
}

bool OnboardingCanvas::finishShown() const {
    return model_->step() == Step::finish;
}

bool OnboardingCanvas::connectorsOnly() const {
    return model_->connectorsOnly();
}

bool OnboardingCanvas::showProgress() const {
    return model_->setup().showProgress();
}

bool OnboardingCanvas::dotsShown() const {
    const Step s = model_->step();
    if (connectorsOnly() || s == Step::intro || s == Step::signIn)
        return false;
    return !(s == Step::harnesses && model_->setup().showProgress());
}

// Turns a share of the counted steps into a dot index from 0. If there were 5 steps, 0.4 would
// give 2 and so dot 1; rounding absorbs floating-point error, and the clamp turns the -1 of
// progress 0 into 0.
int OnboardingCanvas::currentDot(double progress) {
    const int current = int(std::round(progress * Onboarding::countedSteps)) - 1;
    return std::clamp(current, 0, Onboarding::countedSteps - 1);
}

int OnboardingCanvas::currentDot() const {
    return currentDot(Onboarding::progress(model_->step()));
}

QString OnboardingCanvas::spokenPosition() const {
    return Onboarding::spokenPosition(model_->step()).value_or(QString());
}

// Goes by the shown step, so during the intro the preview follows the rule for the sign-in page.
bool OnboardingCanvas::previewPresent() const {
    return Step(shownStep()) != Step::menuBar && !preview_.source.isEmpty();
}

QUrl OnboardingCanvas::pageSource() const {
    return OnboardingPages::source(Step(shownStep()));
}

QString OnboardingCanvas::introStatus() const {
    return model_->intro().status();
}

int OnboardingCanvas::stepDuration() const {
    // Seconds to whole milliseconds: 400 where the scaling leaves 0.4 as it is.
    return int(std::lround(Tunables::current().scaled(0.4) * 1000));
}

QVariantMap OnboardingCanvas::introFrame() const {
    // Read once, so the intro's time and the waiting progress belong to the same moment.
    const QDateTime now = model_->now();
    IntroTimeline::Frame f = IntroTimeline::frame(model_->intro().time(now), reduceMotion_);
    // frame() leaves waiting at 0 because only the live intro knows it.
    f.waiting = model_->intro().startingUpProgress(now);
    return {{QStringLiteral("reveal"), f.reveal},
            {QStringLiteral("wipe"), f.wipe},
            {QStringLiteral("wordmarkOpacity"), f.wordmarkOpacity},
            {QStringLiteral("waiting"), f.waiting}};
}

void OnboardingCanvas::reportMenuPreviewHeight(double height) {
    model_->menuBar().setPreviewHeight(height);
}

QSizeF OnboardingCanvas::introGlyphSize() const {
    return {IntroGlyph::drawnWidth, IntroGlyph::drawnHeight()};
}

QPointF OnboardingCanvas::introGlyphOrigin(QPointF centre) const {
    return IntroGlyph::boxOrigin(centre);
}

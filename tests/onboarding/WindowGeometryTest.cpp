#include "onboarding/window/IntroTimeline.h"
#include "onboarding/window/OnboardingLayout.h"
#include "onboarding/window/OnboardingWindowFrame.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using Step = Onboarding::Step;

TEST(OnboardingLayout, SizeOfEveryStepAndState) {
    struct Case {
        Step step;
        bool askingKey, singleAgent, progress;
        double extra;
        QSizeF size;
    };
    const Case cases[] = {
        {Step::intro, false, false, false, 40, {360, 200}},
        {Step::signIn, false, false, false, 40, {680, 560}},
        {Step::finish, true, true, true, 40, {680, 560}},
        {Step::harnesses, false, false, true, 0, {940, 568}},
        // The progress page wins over the key question.
        {Step::harnesses, true, true, true, 0, {940, 568}},
        {Step::harnesses, true, true, false, 70, {680, 504}},
        {Step::harnesses, true, false, false, 70, {680, 584}},
        {Step::harnesses, false, false, false, 70, {680, 664}},
        {Step::connectors, false, false, false, -116, {680, 476}},
        {Step::menuBar, false, false, false, 92, {680, 958}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnboardingLayout::size(c.step, c.askingKey, c.singleAgent, c.progress, c.extra),
                  c.size)
            << int(c.step) << c.askingKey << c.singleAgent << c.progress;
    EXPECT_EQ(OnboardingLayout::barRect(0.25), QRectF(32, 28, 110, 5));
    EXPECT_EQ(OnboardingLayout::menuPreviewRoom(250), 0);
    EXPECT_EQ(OnboardingLayout::menuPreviewRoom(900), 618);
}

TEST(OnboardingWindowFrame, KeepsTheCentreAndFitsTheScreen) {
    const QRectF screen(0, 0, 1920, 1080);
    const QRectF signIn(620, 260, 680, 560); // centre (960, 540)
    // The progress page widens the window around its centre, and leaving it narrows it back.
    EXPECT_EQ(OnboardingWindowFrame::resized(signIn, {940, 568}, screen),
              QRectF(490, 256, 940, 568));
    EXPECT_EQ(OnboardingWindowFrame::resized(QRectF(490, 256, 940, 568), {680, 594}, screen),
              QRectF(620, 243, 680, 594));
    // The size it already has (within half a point) is no change.
    EXPECT_EQ(OnboardingWindowFrame::resized(signIn, {680.4, 559.6}, screen), std::nullopt);
    // A 700-high screen cuts the 958 of the menu-bar step to 676, 12 above the bottom.
    const QRectF low(0, 200, 1280, 700);
    EXPECT_EQ(OnboardingWindowFrame::resized(QRectF(300, 270, 680, 560), {680, 958}, low),
              QRectF(300, 212, 680, 676));
    // Near the bottom it rises to keep 12 points free; near the top it comes down.
    EXPECT_EQ(OnboardingWindowFrame::resized(QRectF(0, 500, 680, 560), {680, 600}, screen),
              QRectF(0, 468, 680, 600));
    EXPECT_EQ(OnboardingWindowFrame::resized(QRectF(0, -100, 680, 560), {680, 600}, screen),
              QRectF(0, 12, 680, 600));
    // Without a screen nothing limits it.
    EXPECT_EQ(OnboardingWindowFrame::resized(QRectF(0, 0, 680, 560), {680, 2000}, std::nullopt),
              QRectF(0, -720, 680, 2000));
    // The growth out of the intro keeps its centre and, where the page fits, is not clamped.
    EXPECT_EQ(OnboardingWindowFrame::grown(QRectF(-100, -50, 360, 200), {680, 560}),
              QRectF(-260, -230, 680, 560));
    EXPECT_EQ(OnboardingWindowFrame::grown(QRectF(0, 0, 680, 560), {680, 560}), std::nullopt);
}

// A screen smaller than the page (1280 × 720 at twice the scale) cuts the window to 12 points
// inside it each way, out of the intro and on each resize; a window pushed past a side comes
// back inside.
TEST(OnboardingWindowFrame, OnAScreenSmallerThanThePageTheWindowStaysInside) {
    const QRectF small(0, 0, 640, 360);
    const QRectF intro(140, 80, 360, 200);
    EXPECT_EQ(OnboardingWindowFrame::fitted({680, 560}, small), QSizeF(616, 336));
    EXPECT_EQ(OnboardingWindowFrame::fitted({680, 560}, std::nullopt), QSizeF(680, 560));
    EXPECT_EQ(OnboardingWindowFrame::grown(intro, {680, 560}, small), QRectF(12, 12, 616, 336));
    EXPECT_EQ(OnboardingWindowFrame::resized(QRectF(-20, -100, 680, 560), {680, 560}, small),
              QRectF(12, 12, 616, 336));
    // Where the page fits, the growth keeps its centre wherever the intro was.
    EXPECT_EQ(OnboardingWindowFrame::grown(QRectF(-100, -50, 360, 200), {680, 560},
                                           QRectF(0, 0, 1920, 1080)),
              QRectF(-260, -230, 680, 560));
    // The progress page widens a window near the right edge to the left of its centre.
    const QRectF screen(0, 0, 1920, 1080);
    EXPECT_EQ(OnboardingWindowFrame::resized(QRectF(1500, 260, 680, 560), {940, 568}, screen),
              QRectF(980, 256, 940, 568));
    EXPECT_EQ(OnboardingWindowFrame::resized(QRectF(-200, 260, 680, 560), {940, 568}, screen),
              QRectF(0, 256, 940, 568));
}

TEST(OnboardingWindowFrame, ADragStartsBeyondThreePoints) {
    EXPECT_FALSE(OnboardingWindowFrame::dragStarts({10, 10}, {13, 10}));
    EXPECT_FALSE(OnboardingWindowFrame::dragStarts({10, 10}, {12, 12}));
    EXPECT_TRUE(OnboardingWindowFrame::dragStarts({10, 10}, {13.01, 10}));
}

TEST(IntroTimeline, FramesAndEasings) {
    using IntroTimeline::frame;
    EXPECT_EQ(frame(0, false), (IntroTimeline::Frame{0, 0, 1, 0}));
    EXPECT_DOUBLE_EQ(frame(0.85, false).reveal, 1);
    // The wipe starts at the floating-point sum 1.6500000000000001, hence the tolerance.
    EXPECT_NEAR(frame(1.95, false).wipe, 0.5, 1e-12);
    EXPECT_EQ(frame(2.25, false).wipe, 1);
    EXPECT_EQ(frame(9, false).wipe, 1);
    const IntroTimeline::Frame reduced = frame(1.8, true);
    EXPECT_EQ(reduced.reveal, 1);
    EXPECT_NEAR(reduced.wipe, 0.5, 1e-12);
    EXPECT_NEAR(reduced.wordmarkOpacity, 0.5, 1e-12);
    EXPECT_NEAR(frame(0.45, true).wordmarkOpacity, 0.5, 1e-12);

    EXPECT_EQ(IntroTimeline::easeInOut(0.5), 0.5);
    EXPECT_EQ(IntroTimeline::easeInOut(0.25), 0.0625);
    EXPECT_EQ(IntroTimeline::easeInOut(2), 1);
    EXPECT_EQ(IntroTimeline::easeOut(0.5), 0.875);
    EXPECT_EQ(IntroTimeline::easeOutQuart(0.5), 0.9375);
    EXPECT_EQ(IntroTimeline::clamp(std::nan("")), 0);

    const QRectF window(0, 0, 360, 280);
    EXPECT_EQ(IntroTimeline::fieldRect(1.5, window, {}), QRectF(360, 0, 0, 280));
    EXPECT_EQ(IntroTimeline::fieldRect(-1, window, {}), window);
    EXPECT_EQ(IntroTimeline::fieldRect(0.25, window, {}), QRectF(90, 0, 270, 280));
}

} // namespace

/*
 * Holds the preview's height and the room for it; the height starts at the base height, so
 * windowExtra() is 0 until setPreviewHeight() changes it.
 */
#include "onboarding/flow/OnboardingMenuBar.h"

#include "onboarding/window/OnboardingLayout.h"

#include <cmath>

OnboardingMenuBar::OnboardingMenuBar(OnboardingContext& context, QObject* parent)
    : QObject(parent), context_(context) {
    previewHeight_ = OnboardingLayout::menuPreviewBaseHeight;
    previewRoom_ = OnboardingLayout::menuPreviewRoom(context_.services.screenHeight());
}

double OnboardingMenuBar::windowExtra() const {
    return previewHeight_ - OnboardingLayout::menuPreviewBaseHeight;
}

void OnboardingMenuBar::updatePreviewRoom(std::optional<double> visibleHeight) {
    const double room = OnboardingLayout::menuPreviewRoom(
        visibleHeight ? visibleHeight : context_.services.screenHeight());
    // Compared with the room last published, so small drifts add up: from 400, 400.4 is ignored,
    // but 400.8 is published.
    if (std::abs(room - previewRoom_) > 0.5)
        publish(*this, Field::previewRoom, previewRoom_, room);
}

void OnboardingMenuBar::setPreviewHeight(double height) {
    publish(*this, Field::previewHeight, previewHeight_, height);
}

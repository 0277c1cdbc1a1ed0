/*
 * Fixed tables and arithmetic behind the window's sizes, with no state of its own: each call works
 * from its arguments and the header's constants.
 */
#include "onboarding/window/OnboardingLayout.h"

#include <limits>

namespace OnboardingLayout {

QSizeF size(Onboarding::Step step, bool askingKey, bool singleAgent, bool progress, double extra) {
    using Step = Onboarding::Step;
    const double width = pageSize.width();
    switch (step) {
    case Step::intro:
        return introSize;
    // The progress and key-question sizes ignore extra; it adds height only to the plain page, as
    // it does for the connectors and menu-bar steps.
    case Step::harnesses:
        if (progress)
            return {progressWidth, 568};
        if (askingKey)
            // One agent: its saved-key answer may take two lines over Continue's margin.
            return {width, singleAgent ? 504.0 : 584.0};
        return {width, 594 + extra};
    case Step::connectors:
        return {width, connectorsHeight + extra};
    case Step::menuBar:
        return {width, 866 + extra};
    case Step::signIn:
    case Step::finish:
        break;
    }
    return pageSize;
}

double menuPreviewRoom(std::optional<double> visibleHeight) {
    if (!visibleHeight)
        return std::numeric_limits<double>::max();
    // A visible height of 900 leaves 900 - 24 - 258 = 618; one of 282 or less leaves 0.
    const double room = *visibleHeight - screenAllowance - menuStepChrome;
    return room > 0 ? room : 0;
}

QRectF barRect(double progress) {
    return {margin, barTop, progress * contentWidth, barHeight};
}

} // namespace OnboardingLayout

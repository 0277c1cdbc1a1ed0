/*
 * Computes the preview's scale, height and scrolling, and the pane's measures.
 */
#include "onboarding/menubar/MenuPreviewFit.h"

#include <algorithm>
#include <cmath>

MenuPreviewFit MenuPreviewFit::make(double room, double natural) {
    MenuPreviewFit fit;
    fit.room = room > 0 ? room : 0;
    const double height = natural > 1 ? natural : 1;
    // A room of 400 for 608 gives 0.66, held to 0.75; the fitted 456 exceeds 400.5, so it scrolls.
    fit.scale = std::clamp(fit.room / height, 0.75, 1.0);
    fit.fitted = std::ceil(height * fit.scale);
    fit.scrolls = fit.fitted > fit.room + 0.5;
    return fit;
}

namespace MenuPreviewPane {

double barWidth() {
    const double s = panelWidth * menuScale;
    // The panel's width cancels out: 268.32 + 2 * (155 - 134.16) = 310.
    return s + 2 * (155 - s / 2);
}

double reported(double popoverHeight) {
    return std::ceil(popoverHeight * menuScale + 30);
}

bool changes(double measured, double reported) {
    return std::abs(measured - reported) > 0.5;
}

} // namespace MenuPreviewPane

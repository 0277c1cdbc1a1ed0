/*
 * Works out the menu preview's height: 900 visible gives 618, and 200 gives 0.
 */
#include "onboarding/OnboardingLayout.h"

#include <limits>

namespace OnboardingLayout {

double menuPreviewRoom(std::optional<double> visibleHeight) {
    if (!visibleHeight)
        return std::numeric_limits<double>::max();
    const double room = *visibleHeight - 24 - 258;
    return room > 0 ? room : 0;
}

} // namespace OnboardingLayout

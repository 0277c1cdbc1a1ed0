#include "menu/models/SelectorScrollState.h"

#include <algorithm>

double SelectorScrollState::height() const {
    return maxHeight_ > 0 ? std::min(maxHeight_, contentHeight_) : fixedHeight_;
}

bool SelectorScrollState::fades() const {
    // The visible height is the fade's measure: the maximum when one is set, as a list that
    // fits shows no fade either way.
    const double visible = maxHeight_ > 0 ? maxHeight_ : fixedHeight_;
    return contentBottom() > visible + 1;
}

void SelectorScrollState::set(double& field, double value) {
    if (field == value)
        return;
    field = value;
    emit changed();
}

/*
 * Stores the sizes shared by the panel's host and views; each setter ignores an equal value and
 * stores a new one before its signal, so handlers read the new state.
 */
#include "menu/panel/MenuSizing.h"

void MenuSizing::setMaxHeight(double value) {
    if (value == maxHeight_)
        return;
    maxHeight_ = value;
    emit maxHeightChanged();
}

void MenuSizing::setSurfaceHeight(double value) {
    if (value == surfaceHeight_)
        return;
    surfaceHeight_ = value;
    emit surfaceHeightChanged();
}

void MenuSizing::setCaretX(double value, bool glide) {
    if (value == caretX_)
        return;
    // Reached only when the position changes; a different glide flag alone is not stored.
    if (glide != caretGlides_) {
        caretGlides_ = glide;
        emit caretGlidesChanged();
    }
    caretX_ = value;
    emit caretXChanged();
}

void MenuSizing::setAnimated(bool value) {
    if (value == animated_)
        return;
    animated_ = value;
    emit animatedChanged();
}

void MenuSizing::setUpward(bool value) {
    if (value == upward_)
        return;
    upward_ = value;
    emit upwardChanged();
}

#pragma once

#include "ui/Metrics.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

// The transparent margins of the panel window around its surface, room for the shadow.
namespace MenuSurfaceInset {
inline constexpr double top = 0;
inline constexpr double side = 28;
inline constexpr double bottom = 36;
} // namespace MenuSurfaceInset

// How the panel window and its views agree on size: the window's host writes, the views read.
// Main thread only.
class MenuSizing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the panel's host")
    Q_PROPERTY(double maxHeight READ maxHeight NOTIFY maxHeightChanged)
    Q_PROPERTY(double surfaceHeight READ surfaceHeight NOTIFY surfaceHeightChanged)
    Q_PROPERTY(double caretX READ caretX NOTIFY caretXChanged)
    Q_PROPERTY(bool caretGlides READ caretGlides NOTIFY caretGlidesChanged)
    Q_PROPERTY(bool animated READ animated NOTIFY animatedChanged)
    Q_PROPERTY(bool upward READ upward NOTIFY upwardChanged)

public:
    explicit MenuSizing(QObject* parent = nullptr) : QObject(parent) {}

    double maxHeight() const { return maxHeight_; }
    double surfaceHeight() const { return surfaceHeight_; }
    double caretX() const { return caretX_; }
    // The last caret change glides (ease-out, 0.18 s) instead of jumping.
    bool caretGlides() const { return caretGlides_; }
    bool animated() const { return animated_; }
    // The panel rises from a tray at the bottom of the screen: the caret is on the bottom edge.
    bool upward() const { return upward_; }

    void setMaxHeight(double value);
    void setSurfaceHeight(double value);
    void setCaretX(double value, bool glide);
    void setAnimated(bool value);
    void setUpward(bool value);

signals:
    void maxHeightChanged();
    void surfaceHeightChanged();
    void caretXChanged();
    // Announced before the caret moves, so that the move already knows how to go.
    void caretGlidesChanged();
    void animatedChanged();
    void upwardChanged();

private:
    double maxHeight_ = 720;
    double surfaceHeight_ = 0;
    double caretX_ = Metrics::menuPanelWidth() / 2;
    bool caretGlides_ = false;
    bool animated_ = false;
    bool upward_ = false;
};

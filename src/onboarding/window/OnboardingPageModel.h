#pragma once

#include "onboarding/window/OnboardingCanvasModel.h"
#include "ui/Follow.h"

#include <QObject>
#include <QtQmlIntegration/qqmlintegration.h>

class OnboardingModel;

// The presenter a page makes over the window's canvas: it reads the flow model and announces
// changed() whenever the model published something the page shows. Subclasses hold the page's
// rules; QML only binds.
class OnboardingPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(OnboardingCanvasModel* canvas READ canvas WRITE setCanvas NOTIFY canvasChanged)

public:
    using QObject::QObject;

    OnboardingCanvasModel* canvas() const { return canvas_; }
    void setCanvas(OnboardingCanvasModel* canvas);
    // None before the page has its canvas.
    OnboardingModel* model() const;
    // Moves on every change the page announces, so a page can keep what it derived until then.
    int revision() const { return revision_; }

signals:
    void canvasChanged();
    void changed();

protected:
    // Called when the canvas is set; the page then follows the model.
    virtual void attached() {}

private:
    Follow<OnboardingCanvasModel> canvas_{this};
    int revision_ = 0;
};

#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>

class OnboardingModel;

// What the onboarding window's content shows of the flow: the page of the step (the sign-in page
// under the intro), the step dots, the finish page, the hidden copy of the menu preview that
// measures it ahead, and the intro's state at each frame. Pages make their own presenters over
// it (see OnboardingPageModel). Main thread only.
class OnboardingCanvasModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window")
    Q_PROPERTY(int step READ step NOTIFY changed)
    Q_PROPERTY(int shownStep READ shownStep NOTIFY changed)
    Q_PROPERTY(bool intro READ intro NOTIFY changed)
    Q_PROPERTY(bool finishShown READ finishShown NOTIFY changed)
    Q_PROPERTY(bool connectorsOnly READ connectorsOnly CONSTANT)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY changed)
    Q_PROPERTY(bool dotsShown READ dotsShown NOTIFY changed)
    Q_PROPERTY(int currentDot READ currentDot NOTIFY changed)
    Q_PROPERTY(QString spokenPosition READ spokenPosition NOTIFY changed)
    Q_PROPERTY(bool previewPresent READ previewPresent NOTIFY changed)
    Q_PROPERTY(QUrl pageSource READ pageSource NOTIFY changed)
    Q_PROPERTY(bool lightsVisible READ lightsVisible NOTIFY changed)
    Q_PROPERTY(QString introStatus READ introStatus NOTIFY changed)
    // The intro's field lies whole over the page, as of the intro's latest frame: what animates
    // on the page can rest until the wipe begins.
    Q_PROPERTY(bool introCovers READ introCovers NOTIFY introCoversChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion CONSTANT)
    // Milliseconds of a step change, after the time scale.
    Q_PROPERTY(int stepDuration READ stepDuration CONSTANT)
    // The menu panel's preview and what it reads, handed in by the app.
    Q_PROPERTY(QUrl menuPreviewSource READ menuPreviewSource CONSTANT)
    Q_PROPERTY(QObject* menuPanel READ menuPanel CONSTANT)
    // The intro's wordmark box.
    Q_PROPERTY(QSizeF introGlyphSize READ introGlyphSize CONSTANT)
    // The page's height where the screen cuts the window shorter (the page scrolls in it); 0
    // where the window holds the whole page.
    Q_PROPERTY(double cutPageHeight READ cutPageHeight NOTIFY cutPageHeightChanged)

public:
    struct MenuPreview {
        QUrl source;
        QObject* panel = nullptr;
    };

    OnboardingCanvasModel(OnboardingModel& model, bool reduceMotion, MenuPreview preview,
                          QObject* parent = nullptr);

    OnboardingModel& model() const { return *model_; }

    int step() const;
    int shownStep() const;
    bool intro() const;
    bool finishShown() const;
    bool connectorsOnly() const;
    bool showProgress() const;
    bool dotsShown() const;
    int currentDot() const;
    QString spokenPosition() const;
    bool previewPresent() const;
    QUrl pageSource() const;
    bool lightsVisible() const { return !intro(); }
    QString introStatus() const;
    bool introCovers() const { return covers_; }
    bool reduceMotion() const { return reduceMotion_; }
    int stepDuration() const;
    QUrl menuPreviewSource() const { return preview_.source; }
    QObject* menuPanel() const { return preview_.panel; }

    QSizeF introGlyphSize() const;
    // Where the wordmark box goes so its ink is centred on a point.
    Q_INVOKABLE QPointF introGlyphOrigin(QPointF centre) const;
    // The intro now: reveal, wipe, wordmarkOpacity and waiting. The intro's view reads it on each
    // of its frames, which moves introCovers on.
    Q_INVOKABLE QVariantMap introFrame();
    Q_INVOKABLE void reportMenuPreviewHeight(double height);
    double cutPageHeight() const { return cutPageHeight_; }
    // The window is sized for a page this high, cut to this height by the screen.
    void setPageHeight(double page, double window);

    // Of the four step dots, the current one for a progress of 0 to 1.
    static int currentDot(double progress);

signals:
    void changed();
    void introCoversChanged();
    void cutPageHeightChanged();

private:
    void publishCovers(bool covers);

    QPointer<OnboardingModel> model_;
    bool reduceMotion_;
    MenuPreview preview_;
    // Whole until a frame of the intro shows it wiped.
    bool covers_ = false;
    double cutPageHeight_ = 0;
};

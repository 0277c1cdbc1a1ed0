#pragma once

#include "platform/Clock.h"
#include "ui/SteppedAnimationDriver.h"
#include "ui/ViewEnvironment.h"

#include <QColor>
#include <QImage>
#include <QQmlEngine>
#include <QVariantMap>
#include <memory>

class Companion;

// One render: the views' clock pinned to the fixture's moment, Qt's animations on a stepped
// clock that follows real time while the tool waits, and the images and view-model values of
// what was shown.
class RenderSession {
public:
    struct Output {
        QImage image;
        QVariant dump;
        QString error;
    };

    // `fixture` is the parsed fixture (a map); its "time" (seconds since 2001) pins the clock.
    explicit RenderSession(QVariantMap fixture);
    ~RenderSession();

    // A control view of qrc:/render/views, on the panel's surface colour; with `model` it is
    // given the preview model's panel adapter as `panel`.
    Output control(const QString& file, int advanceMilliseconds, bool model = false);
    // The whole panel (root: qrc:/qt-project.org/imports/Corvane/Menu/MenuLayout.qml, or a view of
    // qrc:/render/views) on the preview model, its open child panels composed in.
    Output panel(const QString& root, int advanceMilliseconds, const QColor& background);
    // The workload editor's window on the preview model, as the fixture's "editor" sets it up.
    Output editor(int advanceMilliseconds);

private:
    class PinnedClock : public Clock {
    public:
        explicit PinnedClock(QDateTime at) : at_(std::move(at)) {}
        QDateTime now() const override { return at_; }
        std::chrono::steady_clock::time_point monotonic() const override {
            return std::chrono::steady_clock::now();
        }

    private:
        QDateTime at_;
    };

    void advance(int milliseconds);
    std::unique_ptr<Companion> previewModel();

    QVariantMap fixture_;
    PinnedClock clock_;
    ViewEnvironment::Override environment_;
    SteppedAnimationDriver animations_;
    QQmlEngine engine_;
};

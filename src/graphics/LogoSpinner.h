#pragma once

#include "graphics/LogoCamera.h"
#include "graphics/LogoEnvironment.h"
#include "graphics/LogoMesh.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>

// The spinning logo's shared state, made once with its owner so that every view of it continues
// the same turn and none repeats the costly preparation: the mesh read from the app's resources,
// the studio environment and the spin. The environment is baked once per process, on the CPU in
// the background, from the moment a view first asks for it: a quick preview first, which the
// full environment then replaces (the logo stays blank only until the preview is ready; the main
// thread never waits for either). Main thread only.
class LogoSpinner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made with its owner")

public:
    explicit LogoSpinner(bool reduceMotion, QObject* parent = nullptr);
    // With a mesh and an environment of the caller's (tests).
    LogoSpinner(bool reduceMotion, std::shared_ptr<const LogoMesh> mesh,
                std::shared_ptr<const LogoEnvironment> environment, QObject* parent = nullptr);

    bool reduceMotion() const { return spin_.reduceMotion(); }
    // None when the resource is missing or unreadable; a mesh without triangles draws nothing.
    const std::shared_ptr<const LogoMesh>& mesh() const { return mesh_; }
    // None until the preview is baked; then the preview, until the full bake has finished.
    const std::shared_ptr<const LogoEnvironment>& environment() const { return environment_; }
    // A view wants the environment: starts the bake (once per process) unless it is there.
    void prepare();
    bool prepared() const { return mesh_ && mesh_->vertexCount() > 0 && environment_; }

    double angle() const { return spin_.angle(); }
    // A frame at `now` (RouteFrame's time); views drawing the same frame turn it once.
    void frame(double now) { spin_.frame(now); }
    LogoCamera camera(QSize pixels) const { return camera(pixels, angle()); }
    LogoCamera camera(QSize pixels, double angle) const;

signals:
    void environmentReady();

private:
    LogoSpin spin_;
    std::shared_ptr<const LogoMesh> mesh_;
    std::shared_ptr<const LogoEnvironment> environment_;
    bool waiting_ = false;
};

#include "graphics/LogoSpinner.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

LogoSpinner::LogoSpinner(bool reduceMotion, QObject* parent)
    : QObject(parent), spin_(reduceMotion) {
    if (auto mesh = LogoMesh::load(QStringLiteral(":/logo/logo.obj")))
        mesh_ = std::make_shared<const LogoMesh>(std::move(*mesh));
    auto* baking = new QFutureWatcher<std::shared_ptr<const LogoEnvironment>>(this);
    connect(baking, &QFutureWatcherBase::finished, this, [this, baking] {
        environment_ = baking->result();
        baking->deleteLater();
        emit environmentReady();
    });
    baking->setFuture(QtConcurrent::run(
        [] { return std::make_shared<const LogoEnvironment>(LogoEnvironment::bake()); }));
}

LogoSpinner::LogoSpinner(bool reduceMotion, std::shared_ptr<const LogoMesh> mesh,
                         std::shared_ptr<const LogoEnvironment> environment, QObject* parent)
    : QObject(parent), spin_(reduceMotion), mesh_(std::move(mesh)),
      environment_(std::move(environment)) {}

LogoCamera LogoSpinner::camera(QSize pixels) const {
    return LogoCamera::make(pixels, mesh_ ? mesh_->halfHeight : 1, mesh_ ? mesh_->sweepRadius : 1,
                            spin_.angle());
}

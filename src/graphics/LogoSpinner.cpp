#include "graphics/LogoSpinner.h"

#include "platform/Blocking.h"

#include <QFutureWatcher>
#include <QPromise>

namespace {

using Baked = std::shared_ptr<const LogoEnvironment>;

// The one bake of the process, on a blocking thread: it waits for its rows, and nothing may
// wait on a pool from inside that pool. Its first result is the quick preview, its second (and
// last) the full environment: on one processor the full bake takes some ten seconds, which the
// logo would otherwise spend blank.
QFuture<Baked> bake() {
    static const QFuture<Baked> baking = [] {
        auto promise = std::make_shared<QPromise<Baked>>();
        promise->start();
        Blocking::post([promise] {
            promise->addResult(
                std::make_shared<const LogoEnvironment>(LogoEnvironment::bakePreview()));
            promise->addResult(std::make_shared<const LogoEnvironment>(LogoEnvironment::bake()));
            promise->finish();
        });
        return promise->future();
    }();
    return baking;
}

} // namespace

LogoSpinner::LogoSpinner(bool reduceMotion, QObject* parent)
    : QObject(parent), spin_(reduceMotion) {
    if (auto mesh = LogoMesh::load(QStringLiteral(":/logo/logo.obj")))
        mesh_ = std::make_shared<const LogoMesh>(std::move(*mesh));
}

void LogoSpinner::prepare() {
    if (environment_ || waiting_)
        return;
    waiting_ = true;
    auto* baking = new QFutureWatcher<Baked>(this);
    // Each result replaces the one before: the preview, then the full environment. A bake that
    // failed leaves the logo blank.
    connect(baking, &QFutureWatcherBase::resultReadyAt, this, [this, baking](int index) {
        if (index + 1 < baking->future().resultCount())
            return; // a later one is in already
        environment_ = baking->future().resultAt(index);
        emit environmentReady();
    });
    connect(baking, &QFutureWatcherBase::finished, this, [this, baking] {
        const int count = baking->future().resultCount();
        if (count > 0 && environment_ != baking->future().resultAt(count - 1)) {
            environment_ = baking->future().resultAt(count - 1);
            emit environmentReady();
        }
        baking->deleteLater();
    });
    baking->setFuture(bake());
}

LogoSpinner::LogoSpinner(bool reduceMotion, std::shared_ptr<const LogoMesh> mesh,
                         std::shared_ptr<const LogoEnvironment> environment, QObject* parent)
    : QObject(parent), spin_(reduceMotion), mesh_(std::move(mesh)),
      environment_(std::move(environment)) {}

LogoCamera LogoSpinner::camera(QSize pixels, double angle) const {
    return LogoCamera::make(pixels, mesh_ ? mesh_->halfHeight : 1, mesh_ ? mesh_->sweepRadius : 1,
                            angle);
}

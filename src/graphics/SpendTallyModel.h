/*
 * Holds the inputs of the spend tally and the last frame made from them, for QML to bind to.
 * Writing the driver, scene or time runs refresh, and the read-only properties share one signal,
 * sent when the frame differs from the one held. The running totals live in the driver, so a new
 * model given the same driver goes on from them.
 */
#pragma once

#include "graphics/ConnectDriver.h"
#include "graphics/SpendTally.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

// The spend tally's view model: each frame (`now`) adds what has arrived into the driver's
// cache and shows the strategy on show.
class SpendTallyModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ConnectDriver* driver READ driver WRITE setDriver NOTIFY driverChanged)
    Q_PROPERTY(RouteScene scene READ scene WRITE setScene NOTIFY sceneChanged)
    Q_PROPERTY(double now READ now WRITE setNow NOTIFY nowChanged)
    Q_PROPERTY(QString leftValue READ leftValue NOTIFY frameChanged)
    Q_PROPERTY(QString leftLabel READ leftLabel NOTIFY frameChanged)
    Q_PROPERTY(QColor leftColor READ leftColor NOTIFY frameChanged)
    Q_PROPERTY(QString rightValue READ rightValue NOTIFY frameChanged)
    Q_PROPERTY(QString rightLabel READ rightLabel NOTIFY frameChanged)
    Q_PROPERTY(QColor rightColor READ rightColor NOTIFY frameChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY frameChanged)

public:
    using QObject::QObject;

    ConnectDriver* driver() const { return driver_; }
    void setDriver(ConnectDriver* driver);
    const RouteScene& scene() const { return scene_; }
    void setScene(const RouteScene& scene);
    double now() const { return now_; }
    void setNow(double now);

    // The getters read the stored frame and compute no tally, so reading them often does not
    // advance it.
    QString leftValue() const { return frame_.left.value; }
    QString leftLabel() const { return frame_.left.label; }
    QColor leftColor() const;
    QString rightValue() const { return frame_.right.value; }
    QString rightLabel() const { return frame_.right.label; }
    QColor rightColor() const;
    double opacity() const { return frame_.opacity; }

signals:
    void driverChanged();
    void sceneChanged();
    void nowChanged();
    void frameChanged();

private:
    void refresh();

    // Not owned. It turns null when the driver is destroyed, and the next refresh then falls back
    // to the idle cache.
    QPointer<ConnectDriver> driver_;
    RouteScene scene_;
    double now_ = 0;
    TallyCache idle_; // stands in while there is no driver
    // Empty texts and zero opacity until the first refresh.
    SpendTally::Frame frame_;
};

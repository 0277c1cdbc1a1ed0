#pragma once

#include "graphics/ConnectDriver.h"
#include "graphics/ProgressFlow.h"
#include "ui/Follow.h"
#include "ui/KeyedListModel.h"

#include <QObject>
#include <QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

class Scheduler;

// The progress page's view model: it owns the page's driver, starts it when the page is shown
// and stops it when the page goes, and turns the driver's rows and the flow's state into what
// the page shows. Its Continue calls the flow's finishProgress().
class ProgressPageModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ProgressFlow* flow READ flow WRITE setFlow NOTIFY flowChanged)
    Q_PROPERTY(ConnectDriver* driver READ driver CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool finished READ finished NOTIFY changed)
    Q_PROPERTY(bool continueEnabled READ continueEnabled NOTIFY changed)
    Q_PROPERTY(bool figuresHidden READ figuresHidden NOTIFY changed)
    Q_PROPERTY(qint64 index READ index NOTIFY changed)
    Q_PROPERTY(RouteScene scene READ scene NOTIFY changed)
    Q_PROPERTY(KeyedListModel* rows READ rows CONSTANT)

public:
    explicit ProgressPageModel(QObject* parent = nullptr, Scheduler* scheduler = nullptr);
    ~ProgressPageModel() override;

    ProgressFlow* flow() const { return flow_; }
    void setFlow(ProgressFlow* flow);
    ConnectDriver* driver() { return &driver_; }
    KeyedListModel* rows() const { return rows_; }

    QString title() const;
    QString subtitle() const;
    bool finished() const { return driver_.finished(); }
    bool continueEnabled() const;
    bool figuresHidden() const { return driver_.figuresHidden(); }
    qint64 index() const { return driver_.index(); }
    RouteScene scene() const;

    // The page appeared: the driver runs (once until the page goes).
    Q_INVOKABLE void shown();
    // The page went away: both of the driver's loops stop.
    Q_INVOKABLE void removed();
    Q_INVOKABLE void continueOn();
    // What assistive technology reads at the frame clock's `now`.
    Q_INVOKABLE QString accessibleLabel(double now) const;

signals:
    void flowChanged();
    void changed();

private:
    void refreshRows();

    Follow<ProgressFlow> flow_{this};
    ConnectDriver driver_;
    KeyedListModel* rows_;
    bool shown_ = false;
};

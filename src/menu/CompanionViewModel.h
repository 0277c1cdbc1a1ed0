#pragma once

#include "companion/CompanionWatch.h"

#include <QObject>
#include <QVariantMap>

class Companion;

// Base of the view models that show one view of the central model: the model watched, and
// `view` rebuilt once per turn of the event loop in which it changed. Main thread only.
class CompanionViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* companion READ companionObject WRITE setCompanion NOTIFY viewChanged)
    Q_PROPERTY(QVariantMap view READ view NOTIFY viewChanged)

public:
    explicit CompanionViewModel(QObject* parent = nullptr);

    QObject* companionObject() const;
    void setCompanion(QObject* companion);
    const QVariantMap& view() const { return view_; }

signals:
    void viewChanged();

protected:
    // The watch while it watches a model: what build() reads.
    const CompanionWatch* model() const;
    // Rebuilds `view` (an empty map without a model) and announces it.
    void invalidate();
    virtual QVariantMap build(const CompanionWatch& companion) = 0;

private:
    CompanionWatch watch_{this};
    QVariantMap view_;
};

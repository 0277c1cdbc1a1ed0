#pragma once

#include "companion/CompanionWatch.h"

#include <QObject>

class Companion;

// Base of the view models that show one view of the central model: the model watched, and the
// subclass's typed `view` rebuilt once per turn of the event loop in which it changed, announced
// by one `viewChanged`. Main thread only.
class CompanionViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* companion READ companionObject WRITE setCompanion NOTIFY viewChanged)

public:
    explicit CompanionViewModel(QObject* parent = nullptr);

    QObject* companionObject() const;
    // The model watched, for a view model made of others (it hands them the model too).
    Companion* companion() const;
    virtual void setCompanion(QObject* companion);

signals:
    void viewChanged();

protected:
    // A view model made for one model, from C++, watches it from the start.
    void followModel(Companion& companion);
    // The watch while it watches a model: what rebuild() reads.
    const CompanionWatch* model() const;
    // Rebuilds `view` and announces it.
    void invalidate();
    // Without a model: the view's default value.
    virtual void rebuild(const CompanionWatch* companion) = 0;
    // What the model announced, before the rebuild: what the view does beyond showing (a read it
    // starts), and whether it shows any of it (a view of few fields skips the rest).
    virtual bool announced(const CompanionChanges&) { return true; }

private:
    CompanionWatch watch_{this};
};

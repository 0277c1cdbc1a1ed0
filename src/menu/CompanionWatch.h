#pragma once

#include <QObject>
#include <QPointer>
#include <vector>

class Companion;

// Tells a view model that the central model or one of its sub-models announced something: once
// per turn of the event loop however many values changed, so a refresh that publishes section
// by section rebuilds each view once. Main thread only.
class CompanionWatch : public QObject {
    Q_OBJECT

public:
    explicit CompanionWatch(QObject* parent = nullptr) : QObject(parent) {}

    // Watches this model from now on (none: nothing); announces once for the switch.
    void watch(Companion* companion);
    Companion* companion() const;

signals:
    void changed();

private:
    void announce();

    QPointer<Companion> companion_;
    std::vector<QMetaObject::Connection> connections_;
    bool queued_ = false;
};
